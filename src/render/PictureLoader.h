#pragma once

#include "DecodeLimits.h"
#include "GridPlan.h"
#include "PhotoFormats.h"

#include <QImage>
#include <QString>

namespace quill {

// Sets up what loading needs process-wide, once: Qt's decoders may allocate up to
// kDecodeByteBudget (Qt's own limit, 128 MB, is too little for a 40-megapixel photo). Programs
// that load on several threads call it before starting them, so that no thread changes the
// setting while another decodes; loadPicture calls it too, which then changes nothing.
void prepareLoading();

// Decodes the file chosen by its extension alone into 32-bit premultiplied ARGB, upright
// (the orientation tag applied). Throws quill::Error: the file-open error when the file cannot
// be opened, "Loading bitmap failed (path)." when no decoder takes the name or the content.
QImage loadPicture(const QString& path, const LoadOptions& options = {});

// The work picture of the photo (see reduceToFit): to the bit reduceToFit of loadPicture's
// picture, but a JPEG is reduced row by row as it is decoded, never held whole. Throws as
// loadPicture does.
WorkPicture loadReducedPicture(const QString& path, const LoadOptions& options = {}, int limit = kSizeLimit);

} // namespace quill

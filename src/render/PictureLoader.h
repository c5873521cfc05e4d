#pragma once

#include "DecodeLimits.h"
#include "Error.h"
#include "GridPlan.h"
#include "PhotoFormats.h"
#include "PhotoSource.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace quill {

// Sets up what loading needs process-wide, once: Qt's decoders may allocate up to
// kDecodeByteBudget (Qt's own limit, 128 MB, is too little for a 40-megapixel photo). Programs
// that load on several threads call it before starting them, so that no thread changes the
// setting while another decodes; loadPicture calls it too, which then changes nothing.
void prepareLoading();

// Decodes the file chosen by its extension alone into 32-bit premultiplied ARGB, upright
// (the orientation tag applied). The file is read once (PhotoSource::read): only a regular file,
// never more than its size, nothing of a file over options.byteBudget. Throws quill::Error: the
// file-open error when the file cannot be opened, "Loading bitmap failed (path)." when no decoder
// takes the name or the content, or the file is not a regular one (a FIFO, a device, a socket) or
// is over the budget; with options.explainTooLarge, a picture over options.byteBudget says so.
QImage loadPicture(const QString& path, const LoadOptions& options = {});
// The same from the photo's bytes already read: its path names the format.
QImage loadPicture(const PhotoSource& photo, const LoadOptions& options = {});

// The work picture of the photo (see reduceToFit): to the bit reduceToFit of loadPicture's
// picture, but a JPEG is reduced row by row as it is decoded, not held whole unless it must be
// turned upright or scaled first, or is not reduced (see loadLitReducedJpegFile). Throws as
// loadPicture does.
WorkPicture loadReducedPicture(const QString& path, const LoadOptions& options = {}, int limit = kSizeLimit);
WorkPicture loadReducedPicture(const PhotoSource& photo, const LoadOptions& options = {}, int limit = kSizeLimit);

// The decode itself, of a file other than a JPEG whose bytes are read: the picture as the file
// holds it (not yet converted or scaled), or a null one. `tooLarge` is set to the picture's size
// when it fails for being over options.byteBudget.
QImage decodePictureBytes(const QByteArray& bytes, const QString& path, const LoadOptions& options, QSize& tooLarge);

// The error for a picture that did not decode: "Loading bitmap failed (path).", or with
// options.explainTooLarge and a valid `tooLarge` the message that says it is too large.
Error loadFailure(const QString& path, const LoadOptions& options, QSize tooLarge);

} // namespace quill

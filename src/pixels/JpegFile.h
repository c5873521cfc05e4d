#pragma once

#include "DecodeLimits.h"
#include "GridPlan.h"
#include "PhotoFormats.h"
#include "PhotoSource.h"
#include "Pixels.h"

#include <QSize>
#include <QString>

#include <optional>

namespace quill {

// Each function reads the file at `path` once (PhotoSource::read) or takes the bytes already read;
// every pass over the photo reads those bytes.
//
// The JPEG file at `path` decoded as the picture loader decodes every JPEG (see decodeJpeg), its
// longer side at most options.largestSide. Throws quill::Error: the file-open error when the file
// cannot be opened, "Loading bitmap failed (path)." when it does not decode.
PixelImage loadJpegFile(const QString& path, const LoadOptions& options = {});
PixelImage loadJpegFile(const PhotoSource& photo, const LoadOptions& options = {}); // its bytes, as read

// The JPEG at `path` lit by `light` when given (see lightRow) and reduced as reduceToFit reduces it
// (a reduced decode planned on the photo's full size): the work picture of its text. Decoded as
// loadJpegFile decodes it, and the same to the bit as loading, lighting and reducing it, but each
// row is lit and reduced as it is decoded, so that the decoded picture is not held whole (unless
// it must be turned upright, scaled to options.largestSide first, or is not reduced). Throws as
// loadJpegFile does.
WorkPicture loadLitReducedJpegFile(const QString& path, const LoadOptions& options, std::optional<int> light,
                                   int limit = kSizeLimit);
WorkPicture loadLitReducedJpegFile(const PhotoSource& photo, const LoadOptions& options, std::optional<int> light,
                                   int limit = kSizeLimit);

// The same without light: to the bit reduceToFit of loadJpegFile's picture.
WorkPicture loadReducedJpegFile(const QString& path, const LoadOptions& options, int limit = kSizeLimit);
WorkPicture loadReducedJpegFile(const PhotoSource& photo, const LoadOptions& options, int limit = kSizeLimit);

} // namespace quill

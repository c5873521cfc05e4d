#pragma once

#include "DecodeLimits.h"
#include "GridPlan.h"
#include "PhotoSource.h"

#include <QString>

#include <optional>

namespace quill {

// The photo at `path` (any format but JPEG, which has loadLitReducedJpegFile) loaded as
// loadPicture loads it, lit by `light` when given (see lightRow) and reduced as reduceToFit
// reduces it: the work picture of a conversion. The same to the bit as doing those steps in turn,
// but a PNG that is not interlaced, or a bilevel or 8-bit grey TIFF in strips (TiffRows), that
// needs no scaling to options.largestSide is lit and reduced row by row as it is decoded, so that
// its decoded picture is never held whole. Throws as loadPicture does.
WorkPicture loadLitReducedPicture(const QString& path, const LoadOptions& options, std::optional<int> light,
                                  int limit = kSizeLimit);
// The same from the photo's bytes already read (the file is read once either way).
WorkPicture loadLitReducedPicture(const PhotoSource& photo, const LoadOptions& options, std::optional<int> light,
                                  int limit = kSizeLimit);

} // namespace quill

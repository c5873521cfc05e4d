#pragma once

#include "DecodeLimits.h"
#include "Pixels.h"

#include <QSize>

class QIODevice;

namespace quill {

// Decodes a JPEG file with libjpeg into 32-bit premultiplied ARGB, upright (the Exif orientation
// applied as Qt's JPEG reader applies it). Returns an empty picture when libjpeg rejects the file,
// when the file is too small for the picture its header claims, when its data ends before the
// picture does, when it carries a warning that means damaged picture data, or when no DCT scale
// fits options.byteBudget.
//
// The size: with options.reduceForTarget > 0, libjpeg's own output at the scale n/8 (n = 1...8)
// with the smallest n whose longer side reaches the target, not resampled at all; otherwise the
// stored size. Either way at a smaller scale when the budget needs it. A longer side above
// options.largestSide is left to the caller, decoded at the smallest scale that still reaches it.
PixelImage decodeJpeg(QIODevice& file, const LoadOptions& options);

// The size of the JPEG's picture decoded in full and turned upright, from its header alone (no
// picture data is decoded); an empty size when libjpeg rejects the header.
QSize uprightJpegSize(QIODevice& file);

} // namespace quill

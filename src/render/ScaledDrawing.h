#pragma once

#include "ArtGrid.h"

#include <QImage>

namespace quill {

// The picture of a measured grid with every cell `scale` times larger (1 to kLargestScale): the
// characters drawn anew in the drawing font at `scale` times its pixel size, centred in boxes of
// 10 × scale pixels at `scale` times the cells' places; the logo's stamped pixels each become a
// scale × scale square (the logo is a picture and has no larger original). Scale 1 is drawGrid's
// picture itself. Throws quill::Error when the picture would be too large to hold.
QImage drawScaledGrid(const ArtGrid& grid, int scale, const QImage& logo);
QImage drawScaledGrid(const ArtGrid& grid, int scale);

// The most pixels a picture may have: 2 GiB of 32-bit pixels.
inline constexpr qint64 kLargestPicturePixels = (qint64(1) << 31) / 4;

} // namespace quill

#pragma once

#include "Pixels.h"

#include <QByteArray>

namespace quill {

// The Exif orientation tag (1-8) in the data of a JPEG's APP1 segment, read the way Qt's JPEG
// reader reads it: the first orientation entry of the chain of directories. 0 when the segment
// is not Exif or the tag is missing or malformed.
int exifOrientation(const QByteArray& app1);

// `picture` turned upright for an Exif orientation: 2 mirrored, 3 turned 180 degrees, 4 flipped,
// 5 transposed, 6 turned 90 degrees clockwise, 7 transversed, 8 turned 90 degrees anticlockwise.
// Other values leave it as it is.
PixelImage oriented(PixelImage picture, int orientation);

} // namespace quill

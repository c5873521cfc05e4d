#pragma once

#include <QByteArray>
#include <QImage>

namespace quill {

// The deflate level opaque pictures are written with (libdeflate's scale, 1 to 12): chosen by
// bench_png_settings on both models' pictures.
inline constexpr int kPngDeflateLevel = 1;

// Encodes an opaque picture as a PNG file's bytes in the smallest colour type that holds it
// losslessly: 8-bit grey when every pixel is a grey (black on white, white on black), else 8-bit
// RGB; rows unfiltered, deflated by libdeflate, the density as a pHYs chunk as Qt's writer states
// it. Decoded, the file gives the picture's pixels exactly. Returns empty bytes for what it does
// not write: a null or translucent picture, one in another format than (A)RGB32, or one carrying
// text, an offset or a colour space, which Qt's writer keeps.
QByteArray writeOpaquePng(const QImage& picture);

} // namespace quill

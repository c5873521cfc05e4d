#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>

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

// What an opaque PNG is written from: its size, its density, and its rows in order from the top.
struct OpaqueRows {
    QSize size;
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
    // Row y as 32-bit ARGB words (B, G, R, A in memory); it is read before row y + 1 is asked for,
    // so the rows may be drawn one band at a time into one reused buffer.
    std::function<const quint32*(int y)> row;
    bool alphaIgnored = false; // RGB32: the fourth byte is no alpha
};

// The same from rows: grey while every row so far is grey, RGB from the first that is not (the
// grey rows before it widened), so no full-size picture is needed. Empty bytes for an empty size
// or at the first translucent pixel.
QByteArray writeOpaquePng(const OpaqueRows& rows);

} // namespace quill

#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

// Picture files for the loader tests, built in code byte by byte where Qt cannot write them.
namespace picturefiles {

// The bytes Qt's own writer makes for `format` ("bmp", "jpeg", "png", "tiff", "ico").
QByteArray encoded(const QImage& picture, const char* format);

// A PNG from packed rows (no filter bytes), any bit depth and colour type, with optional
// PLTE and tRNS chunk contents.
QByteArray png(QSize size, int bitDepth, int colourType, const QByteArray& rows, const QByteArray& palette = {},
               const QByteArray& transparency = {});
// A PNG cut off after its header: it claims `size` and holds no pixels.
QByteArray pngHeaderOnly(QSize size);
// A 24-bit BMP header claiming `size`, with no pixels.
QByteArray bmpHeaderOnly(QSize size);
// A valid small JPEG whose frame header is rewritten to claim `size`.
QByteArray jpegClaiming(QSize size);
// A GIF header and image descriptor claiming `size`, with no pixels.
QByteArray gifHeaderOnly(QSize size);

// A GIF with one frame per picture (Format_Indexed8, all sharing the first one's colour table;
// a table entry with alpha 0 becomes the transparent index).
QByteArray gif(const QList<QImage>& frames);

// One icon file holding every picture (each at most 256 × 256), in the given order.
QByteArray icon(const QList<QImage>& pictures);

// `jpeg` with an Exif APP1 segment carrying orientation tag value `orientation` (1-8).
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation);

// Writes a JPEG with libjpeg row by row, so large ones take no picture-sized memory. `fillRow`
// gets the row number and the row's bytes: 3 (RGB) or 4 (Adobe CMYK, inverted) per pixel.
enum class JpegColours { Rgb, AdobeCmyk };
bool writeJpeg(const QString& path, QSize size, JpegColours colours, const std::function<void(int, uchar*)>& fillRow);

// How libjpeg writes a test JPEG.
struct JpegSettings {
    int quality = 90;
    int lumaH = 2, lumaV = 2;      // the first component's sampling factors; the others 1 x 1
    bool progressive = false;      // libjpeg's standard progression
    bool componentPerScan = false; // sequential, one scan for each component
    int restartRows = 0;           // a restart marker every this many MCU rows
    bool arithmetic = false;
    bool grey = false;
};
// The picture (opaque) as a JPEG written by libjpeg in memory.
QByteArray jpeg(const QImage& picture, const JpegSettings& settings = {});

bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace picturefiles

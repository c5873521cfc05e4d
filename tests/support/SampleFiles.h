#pragma once

// Picture files of every format the loader takes, made in code: the one place the tests and the
// fuzzer's seeds get their pictures from. Nothing here comes from outside the project.
// (JPEG writers: SampleJpeg.cpp; JPEG XR: JxrWriter.cpp.)

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include <functional>

namespace samples {

// An opaque picture with smooth colour ramps: every pixel differs from its neighbours a little,
// so that lossy encoders keep it close.
QImage photo(int width, int height);

// The file bytes of `picture` written by Qt's writer for `format` ("png", "jpeg", "bmp", "tiff",
// "ico"); `quality` only for JPEG (-1: the writer's default). Empty when the writer fails.
QByteArray qtFile(const QImage& picture, const char* format, int quality = -1);

// --- PNG
// A PNG chunk: length, type, data and CRC.
QByteArray pngChunk(const char type[4], const QByteArray& data);
// A PNG file from raw scanlines (each already led by its filter byte) and extra chunks placed
// between IHDR and IDAT (PLTE, tRNS...).
QByteArray pngFile(quint32 width, quint32 height, int bitDepth, int colourType, const QByteArray& scanlines,
                   const QByteArray& chunksBeforeData = {});
// A complete, valid grey PNG of black pixels: a few hundred kilobytes that decode to
// width * height bytes.
QByteArray pngOfZeros(quint32 width, quint32 height);

// --- GIF
// One frame of a GIF file: palette indices, row by row, for `rect` of the logical screen.
struct GifFrame {
    QRect rect;
    QByteArray indices;
    int delayCentiseconds = 10;
};
// The frame of a whole 8-bit indexed picture.
GifFrame gifFrameOf(const QImage& indexed);
// A GIF89a file with a global palette (padded to a power of two), the frames in order and, when
// there is more than one, a looping animation block. `transparentIndex` < 0: no transparency.
QByteArray gifFile(int screenWidth, int screenHeight, const QList<QRgb>& palette, const QList<GifFrame>& frames,
                   int transparentIndex = -1);
// A one-frame GIF of an 8-bit indexed picture, its colour table as the palette.
QByteArray gifOf(const QImage& indexed);

// --- icons
// One icon file holding every picture (each at most 256 x 256), in the given order.
QByteArray icon(const QList<QImage>& pictures);

// --- JPEG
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
// A CMYK JPEG in the Adobe convention (the stored values are 255 minus the ink), written by libjpeg.
// `cmyk` holds width * height * 4 ink values, row by row.
QByteArray cmykJpeg(int width, int height, const QByteArray& cmyk, int quality = 95);
// Writes an RGB JPEG with libjpeg row by row, so large ones take no picture-sized memory.
// `fillRow` gets the row number and the row's 3 bytes a pixel.
bool writeJpeg(const QString& path, QSize size, const std::function<void(int, uchar*)>& fillRow);
// `jpeg` with an Exif APP1 segment carrying orientation tag value `orientation` (1-8), right after
// the start-of-image marker.
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation);

// --- JPEG XR
// Pixel layouts a JPEG XR file is written in.
enum class JxrLayout { Rgb24, Bgra32, Gray8 };
// A lossless JPEG XR (".wmp") file of `picture`, written by libjxr's encoder in this process;
// `orientation` is the container's transformation entry (libjxr's ORIENTATION, 0 = none).
// Empty when libjxr fails.
QByteArray jpegXrFile(const QImage& picture, JxrLayout layout = JxrLayout::Rgb24, int orientation = 0);

// --- headers that lie
// Files whose headers claim a picture of `width` x `height` while holding only a few bytes of it.
QByteArray pngClaiming(quint32 width, quint32 height);
QByteArray bmpClaiming(qint32 width, qint32 height);
QByteArray gifClaiming(quint16 width, quint16 height);
// A valid small JPEG whose frame header is rewritten to the given size.
QByteArray jpegClaiming(quint16 width, quint16 height);
QByteArray tiffClaiming(quint32 width, quint32 height);
// An icon directory holding one PNG image that claims the size.
QByteArray icoClaiming(quint32 width, quint32 height);
// A valid small JPEG XR file (of `picture`, by default a 32 x 24 photo) whose image header is
// rewritten to the given size.
QByteArray jpegXrClaiming(quint32 width, quint32 height, const QImage& picture = {});

// --- damage
// The first `length` bytes.
QByteArray truncated(const QByteArray& bytes, qsizetype length);
// `flips` bits flipped at positions drawn from a generator seeded with `seed`: the same
// arguments always give the same bytes. The first `keep` bytes are left alone.
QByteArray bitFlipped(const QByteArray& bytes, quint32 seed, int flips, qsizetype keep = 0);

} // namespace samples

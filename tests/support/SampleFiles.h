#pragma once

// Picture files of every format the loader takes, made in code: the originals the hostile-photo
// tests damage and the fuzzer starts from. Nothing here comes from outside the project.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QString>

namespace samples {

// The file bytes of `picture` written by Qt's writer for `format` ("png", "jpeg", "bmp", "tiff",
// "ico"); `quality` only for JPEG (-1: the writer's default). Empty when the writer fails.
QByteArray qtFile(const QImage& picture, const char* format, int quality = -1);

// One frame of a GIF file: palette indices, row by row, for `rect` of the logical screen.
struct GifFrame {
    QRect rect;
    QByteArray indices;
    int delayCentiseconds = 10;
};

// A GIF89a file with a global palette (padded to a power of two), the frames in order and, when
// there is more than one, a looping animation block. `transparentIndex` < 0: no transparency.
QByteArray gifFile(int screenWidth, int screenHeight, const QList<QRgb>& palette, const QList<GifFrame>& frames,
                   int transparentIndex = -1);

// A one-frame GIF of an 8-bit indexed picture, its colour table as the palette.
QByteArray gifOf(const QImage& indexed);

// A PNG chunk: length, type, data and CRC.
QByteArray pngChunk(const char type[4], const QByteArray& data);
// A PNG file from raw scanlines (each already led by its filter byte) and extra chunks placed
// between IHDR and IDAT (PLTE, tRNS...).
QByteArray pngFile(quint32 width, quint32 height, int bitDepth, int colourType, const QByteArray& scanlines,
                   const QByteArray& chunksBeforeData = {});

// A CMYK JPEG in the Adobe convention (the stored values are 255 minus the ink), written by libjpeg.
// `cmyk` holds width * height * 4 ink values, row by row.
QByteArray cmykJpeg(int width, int height, const QByteArray& cmyk, int quality = 95);

// A lossless JPEG XR (".wmp") file of `picture`, opaque, written by libjxr's JxrEncApp; empty
// when the encoder is missing or fails.
QByteArray jpegXrFile(const QImage& picture);

// Files whose headers claim a picture of `width` x `height` while holding only a few bytes of it.
QByteArray pngClaiming(quint32 width, quint32 height);
QByteArray bmpClaiming(qint32 width, qint32 height);
QByteArray gifClaiming(quint16 width, quint16 height);
// A valid small JPEG whose frame header is rewritten to the given size.
QByteArray jpegClaiming(quint16 width, quint16 height);
QByteArray tiffClaiming(quint32 width, quint32 height);
// An icon directory holding one PNG image that claims the size.
QByteArray icoClaiming(quint32 width, quint32 height);
// A valid small JPEG XR file whose image header is rewritten to the given size.
QByteArray jpegXrClaiming(quint32 width, quint32 height);

// A complete, valid grey PNG of black pixels: a few hundred kilobytes that decode to
// width * height bytes.
QByteArray pngOfZeros(quint32 width, quint32 height);

// A JPEG XR file with the value of its container's directory entry `tag` replaced; unchanged when
// the entry is missing.
QByteArray withJpegXrTag(const QByteArray& file, quint16 tag, quint32 value);

// The first `length` bytes.
QByteArray truncated(const QByteArray& bytes, qsizetype length);
// `flips` bits flipped at positions drawn from a generator seeded with `seed`: the same
// arguments always give the same bytes. The first `keep` bytes are left alone.
QByteArray bitFlipped(const QByteArray& bytes, quint32 seed, int flips, qsizetype keep = 0);

// An opaque picture with smooth colour ramps: every pixel differs from its neighbours a little,
// so that lossy encoders keep it close.
QImage photo(int width, int height);

} // namespace samples

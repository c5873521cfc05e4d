/*
 * Turns pictures into JPEG or PNG bytes in memory, and art into the picture a viewer shows.
 * Failures surface as thrown errors, but an empty result from the opaque PNG writer first falls
 * back to Qt's. viewerPicture returns opaque premultiplied art as it is and sends the rest through
 * pngRoundTrip.
 */
#include "PictureCodec.h"

#include "Error.h"
#include "JpegEncoder.h"
#include "PngEncoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace quill {
namespace {

QByteArray encode(const QImage& picture, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (picture.isNull() || !writer.write(picture))
        throw errors::savingBitmapFailed();
    return bytes;
}

} // namespace

QByteArray encodeJpeg(const QImage& picture)
{
    const QByteArray bytes = writeJpeg(picture, kJpegQuality);
    if (bytes.isEmpty())
        throw errors::savingBitmapFailed();
    return bytes;
}

QByteArray encodePng(const QImage& picture)
{
    // Art is opaque: grey or RGB, written at the speed of its deflate.
    QByteArray bytes = writeOpaquePng(picture);
    if (!bytes.isEmpty())
        return bytes;
    // Quality 80 is zlib level 1 in Qt's PNG writer: fast, still lossless.
    return encode(picture, "png", 80);
}

void setDotsPerInch(QImage& picture, int dotsPerInch)
{
    if (dotsPerInch <= 0)
        return;
    // An inch is 0.0254 metres: 300 dots per inch give 11811.02, rounded to 11811.
    const int dotsPerMetre = qRound(dotsPerInch / 0.0254);
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
}

QImage pngRoundTrip(const QImage& art)
{
    QByteArray bytes = encodePng(art);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage decoded = reader.read();
    if (decoded.isNull())
        throw errors::loadingBitmapFailed();
    // The reader picks its own format, so this makes both of viewerPicture's paths end in the same
    // one.
    return decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage viewerPicture(const QImage& art)
{
    if (art.format() != QImage::Format_ARGB32_Premultiplied)
        return pngRoundTrip(art);
    for (int y = 0; y < art.height(); ++y) {
        // Alpha is the top byte, so 0xfe102030 falls below 0xff000000 and one such pixel forces
        // the round trip.
        const auto* row = reinterpret_cast<const quint32*>(art.constScanLine(y));
        for (int x = 0; x < art.width(); ++x)
            if (row[x] < 0xff000000u)
                return pngRoundTrip(art);
    }
    return art;
}

} // namespace quill

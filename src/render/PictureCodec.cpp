/*
 * Encodes pictures to file bytes in memory and turns failures into the errors named in the header.
 * PNG goes through Qt's writer and JPEG through writeJpeg, while pngRoundTrip decodes what
 * encodePng made.
 */
#include "PictureCodec.h"

#include "Error.h"
#include "JpegEncoder.h"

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
    // A null picture is refused before the writer sees it, with the same error as a failed write.
    if (picture.isNull() || !writer.write(picture))
        throw errors::savingBitmapFailed();
    return bytes;
}

} // namespace

QByteArray encodeJpeg(const QImage& picture)
{
    // writeJpeg reports failure by returning no bytes.
    const QByteArray bytes = writeJpeg(picture, kJpegQuality);
    if (bytes.isEmpty())
        throw errors::savingBitmapFailed();
    return bytes;
}

QByteArray encodePng(const QImage& picture)
{
    // Quality 80 is zlib level 1 in Qt's PNG writer: fast, still lossless.
    return encode(picture, "png", 80);
}

void setDotsPerInch(QImage& picture, int dotsPerInch)
{
    if (dotsPerInch <= 0)
        return;
    // QImage stores dots per metre: 300 per inch becomes 11811.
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
    // The reader chooses its own pixel format, so the result is brought back to premultiplied
    // ARGB32.
    return decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace quill

#include "PictureLoader.h"

#include "JpegFile.h"
#include "JxrDecoder.h"
#include "PhotoFormats.h"
#include "PixelBridge.h"
#include "PngDecoder.h"
#include "SizeClaims.h"
#include "TiffRows.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <mutex>

#include <tiffio.h>

namespace quill {
namespace {

int longerSide(QSize size)
{
    return std::max(size.width(), size.height());
}

qint64 bytesFor(QSize size, qint64 bytesPerPixel)
{
    return qint64(size.width()) * size.height() * bytesPerPixel;
}

// A file's bytes as Qt's decoders read a file: a seek past the end succeeds, and reads there give
// nothing (QBuffer would refuse it with a warning of its own, which libtiff's seeks set off).
class FileInMemory final : public QBuffer {
public:
    explicit FileInMemory(QByteArray* bytes) : QBuffer(bytes) {}
    bool seek(qint64 position) override
    {
        return position > size() ? QIODevice::seek(position) : QBuffer::seek(position);
    }
};

// An icon file holds several pictures; the largest one is taken, as it shows the most.
void chooseLargestIcon(QImageReader& reader)
{
    int best = 0;
    qint64 bestArea = -1;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QSize size = reader.size();
        if (bytesFor(size, 1) > bestArea) {
            best = i;
            bestArea = bytesFor(size, 1);
        }
    }
    reader.jumpToImage(best);
}

// The bytes of an icon's picture `image` when it is a PNG; empty otherwise.
QByteArray pngInIcon(const QByteArray& bytes, int image)
{
    const qsizetype entry = 6 + 16 * qsizetype(image);
    if (image < 0 || entry + 16 > bytes.size())
        return {};
    const auto* fields = reinterpret_cast<const uchar*>(bytes.constData() + entry);
    const quint32 size = qFromLittleEndian<quint32>(fields + 8);
    const quint32 offset = qFromLittleEndian<quint32>(fields + 12);
    if (offset >= quint64(bytes.size()))
        return {};
    const QByteArray picture = bytes.mid(qsizetype(offset), qsizetype(std::min<quint64>(size, quint64(bytes.size()) - offset)));
    return picture.startsWith("\x89PNG\r\n\x1a\n") ? picture : QByteArray();
}

QImage readPng(const QByteArray& bytes, const LoadOptions& options, QSize& tooLarge)
{
    // A header whose claim the file cannot hold fails before anything is allocated.
    if (!bytesCanHoldClaim(bytes, "png"))
        return {};
    PngDecoder decoder(bytes);
    if (!decoder.isValid())
        return {};
    if (bytesFor(decoder.size(), decoder.bytesPerPixel()) > options.byteBudget) {
        tooLarge = decoder.size();
        return {};
    }
    reserveDecodeMemory(options, bytesFor(decoder.size(), decoder.bytesPerPixel()));
    return decodePng(bytes, options.byteBudget);
}

QImage readWithQt(const QByteArray& bytes, const char* format, const LoadOptions& options, QSize& tooLarge)
{
    // Before Qt's decoder sees anything: a header whose claim the file cannot hold, data that
    // would make a decoder work far beyond the file's size.
    if (!bytesCanHoldClaim(bytes, format))
        return {};
    const bool icon = qstrcmp(format, "ico") == 0;
    const bool bmp = qstrcmp(format, "bmp") == 0;
    QByteArray data = bytes;
    if (qstrcmp(format, "gif") == 0) {
        // Only the first frame is read: the decoder gets nothing past it but the trailer.
        data = bytes.left(gifFirstFrameEnd(bytes));
        data.append(';');
    }
    FileInMemory buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    if (icon) {
        chooseLargestIcon(reader);
        const int image = reader.currentImageNumber();
        if (image > 0 && !bytesCanHoldClaim(bytes, format, image))
            return {};
        // A PNG in an icon goes through our own decoder, as a PNG file does.
        const QByteArray png = pngInIcon(bytes, std::max(0, image));
        if (!png.isEmpty())
            return readPng(png, options, tooLarge);
    }

    // Decide from the header, before anything is allocated. A bitmap stored top-down gives a
    // negative height here; it is read all the same.
    QSize stored = reader.size();
    if (bmp)
        stored.setHeight(std::abs(stored.height()));
    if (!stored.isValid() || stored.isEmpty())
        return {};
    const int depth = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    if (bytesFor(stored, std::max(4, depth / 8)) > options.byteBudget) {
        tooLarge = stored;
        return {};
    }
    // A large picture with little data is read through first, strip by strip (see outgrowsItsData).
    if (qstrcmp(format, "tiff") == 0 && outgrowsItsData(bytesFor(stored, std::max(4, depth / 8)), bytes.size())
        && !tiffDataHolds(bytes))
        return {};
    reserveDecodeMemory(options, bytesFor(stored, std::max(4, depth / 8)));
    return reader.read();
}

} // namespace

void prepareLoading()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const int needed = int((kDecodeByteBudget >> 20) + 1); // in megabytes
        const int current = QImageReader::allocationLimit();
        if (current != 0 && current < needed) // 0 means no limit at all
            QImageReader::setAllocationLimit(needed);
        // libtiff, under Qt's TIFF decoder, prints its complaints straight to stderr.
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

QImage decodePictureBytes(const QByteArray& bytes, const QString& path, const LoadOptions& options, QSize& tooLarge)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"png")
        return readPng(bytes, options, tooLarge);
    // The extension alone decides the decoder, never the content.
    if (const PhotoFormat* format = photoFormatOf(path); format && format->qtReader)
        return readWithQt(bytes, format->qtReader, options, tooLarge);
    return decodeJpegXr(bytes, options.byteBudget);
}

Error loadFailure(const QString& path, const LoadOptions& options, QSize tooLarge)
{
    if (options.explainTooLarge && tooLarge.isValid() && !tooLarge.isEmpty())
        return errors::pictureTooLarge(path, tooLarge.width(), tooLarge.height(), options.byteBudget);
    return errors::loadingBitmapFailed(path);
}

QImage loadPicture(const QString& path, const LoadOptions& options)
{
    if (!hasDecoderFor(path))
        throw errors::loadingBitmapFailed(path);
    // A file larger than the decode budget is not read at all.
    return loadPicture(PhotoSource::read(path, options.byteBudget), options);
}

QImage loadPicture(const PhotoSource& photo, const LoadOptions& options)
{
    prepareLoading();
    const QString& path = photo.path();
    if (!hasDecoderFor(path))
        throw errors::loadingBitmapFailed(path);
    if (hasJpegExtension(path))
        return toImage(loadJpegFile(photo, options));

    QSize tooLarge;
    QImage picture = decodePictureBytes(photo.bytes(), path, options, tooLarge);
    if (picture.isNull())
        throw loadFailure(path, options, tooLarge);

    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int largest = std::max(1, options.largestSide);
    if (longerSide(picture.size()) > largest) {
        picture = picture.scaled(fittedInto(picture.size(), largest), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    if (picture.isNull())
        throw errors::loadingBitmapFailed(path);
    return picture;
}

WorkPicture loadReducedPicture(const QString& path, const LoadOptions& options, int limit)
{
    if (!hasDecoderFor(path))
        throw errors::loadingBitmapFailed(path);
    return loadReducedPicture(PhotoSource::read(path, options.byteBudget), options, limit);
}

WorkPicture loadReducedPicture(const PhotoSource& photo, const LoadOptions& options, int limit)
{
    if (hasDecoderFor(photo.path()) && hasJpegExtension(photo.path())) {
        prepareLoading();
        return loadReducedJpegFile(photo, options, limit);
    }
    const QImage picture = loadPicture(photo, options);
    return reduceToFit(viewOf(picture), limit);
}

} // namespace quill

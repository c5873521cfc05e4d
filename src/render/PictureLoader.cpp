#include "PictureLoader.h"

#include "Error.h"
#include "JpegFile.h"
#include "JxrDecoder.h"
#include "PixelBridge.h"
#include "PngCheck.h"
#include "SizeClaims.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <mutex>

#include <tiffio.h>

namespace quill {
namespace {

// The Qt decoder for each other extension; the extension alone decides, never the content.
const char* qtFormatFor(const QString& suffix)
{
    if (suffix == u"bmp") return "bmp";
    if (suffix == u"png") return "png";
    if (suffix == u"gif") return "gif";
    if (suffix == u"tif" || suffix == u"tiff") return "tiff";
    if (suffix == u"ico") return "ico";
    return nullptr;
}

QString suffixOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

int longerSide(QSize size)
{
    return std::max(size.width(), size.height());
}

qint64 bytesFor(QSize size, qint64 bytesPerPixel)
{
    return qint64(size.width()) * size.height() * bytesPerPixel;
}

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

QImage readWithQt(QFile& file, const char* format, const LoadOptions& options)
{
    const bool icon = qstrcmp(format, "ico") == 0;
    // Before Qt's decoder sees anything: a header whose claim the file cannot hold, and a PNG that
    // libpng cannot read (libpng would print its error itself, even when Qt only reads the header).
    if (!fileCanHoldClaim(file, format))
        return {};
    if (qstrcmp(format, "png") == 0 && (!pngReadsCleanly(file.readAll(), options.byteBudget) || !file.seek(0)))
        return {};

    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    if (icon) {
        chooseLargestIcon(reader);
        if (reader.currentImageNumber() > 0 && !fileCanHoldClaim(file, format, reader.currentImageNumber()))
            return {};
    }

    // Decide from the header, before anything is allocated.
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return {};
    const int depth = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    if (bytesFor(stored, std::max(4, depth / 8)) > options.byteBudget)
        return {};
    return reader.read();
}

QImage readJpegXr(QFile& file, const LoadOptions& options)
{
    if (file.size() > options.byteBudget)
        return {};
    return decodeJpegXr(file.readAll(), options.byteBudget);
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

QImage loadPicture(const QString& path, const LoadOptions& options)
{
    prepareLoading();
    if (!hasDecoderFor(path))
        throw errors::loadingBitmapFailed(path);
    if (hasJpegExtension(path))
        return toImage(loadJpegFile(path, options));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw errors::cannotOpenFile(path, file.errorString());

    const QString suffix = suffixOf(path);
    const char* qtFormat = qtFormatFor(suffix);
    QImage picture = qtFormat != nullptr ? readWithQt(file, qtFormat, options) : readJpegXr(file, options);
    if (picture.isNull())
        throw errors::loadingBitmapFailed(path);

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
    if (hasDecoderFor(path) && hasJpegExtension(path)) {
        prepareLoading();
        return loadReducedJpegFile(path, options, limit);
    }
    const QImage picture = loadPicture(path, options);
    return reduceToFit(viewOf(picture), limit);
}

} // namespace quill

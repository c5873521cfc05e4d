#include "PictureLoader.h"

#include "Error.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace quill {
namespace {

// The decoder for each extension; the extension alone decides, never the content.
const char* qtFormatFor(const QString& suffix)
{
    if (suffix == u"bmp") return "bmp";
    if (suffix == u"jpg" || suffix == u"jpeg") return "jpeg";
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

} // namespace

bool hasDecoderFor(const QString& path)
{
    const QString suffix = suffixOf(path);
    return qtFormatFor(suffix) != nullptr || suffix == u"wmp";
}

QImage loadPicture(const QString& path, const LoadOptions& options)
{
    if (!hasDecoderFor(path))
        throw errors::loadingBitmapFailed(path);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw errors::cannotOpenFile(path, file.errorString());

    QImageReader reader(&file, qtFormatFor(suffixOf(path)));
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull())
        throw errors::loadingBitmapFailed(path);

    if (picture.width() > options.largestSide || picture.height() > options.largestSide)
        picture = picture.scaled(options.largestSide, options.largestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace quill

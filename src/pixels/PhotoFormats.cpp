/*
 * Keeps one table of the photo extensions and looks file names up in it. A lookup takes the part
 * after the last dot in lower case and compares it with the rows in turn; hasDecoderFor is that
 * lookup reduced to yes or no.
 */
#include "PhotoFormats.h"

#include <QFileInfo>

namespace quill {
namespace {

// Extensions must stay in lower case, since only the file name's side is lowered before comparing.
constexpr PhotoFormat kPhotoFormats[] = {
    {.extension = "bmp", .qtReader = "bmp", .mimeTypes = "image/bmp"},
    {.extension = "jpg", .qtReader = nullptr, .mimeTypes = "image/jpeg"},
    {.extension = "jpeg", .qtReader = nullptr, .mimeTypes = "image/jpeg"},
    {.extension = "png", .qtReader = nullptr, .mimeTypes = "image/png"},
    {.extension = "gif", .qtReader = "gif", .mimeTypes = "image/gif"},
    {.extension = "tif", .qtReader = "tiff", .mimeTypes = "image/tiff"},
    {.extension = "tiff", .qtReader = "tiff", .mimeTypes = "image/tiff"},
    {.extension = "ico", .qtReader = "ico", .mimeTypes = "image/vnd.microsoft.icon"},
    {.extension = "wmp", .qtReader = nullptr, .mimeTypes = "image/jxr;image/vnd.ms-photo"},
};

} // namespace

std::span<const PhotoFormat> photoFormats()
{
    return kPhotoFormats;
}

QStringList photoExtensions()
{
    QStringList extensions;
    for (const PhotoFormat& format : kPhotoFormats)
        extensions += u'.' + QLatin1StringView(format.extension);
    return extensions;
}

const PhotoFormat* photoFormatOf(const QString& path)
{
    // A name without a dot gives an empty suffix, which matches no row; holiday.2.JPG gives jpg.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // By reference: the address returned must be that of the table's own row, which lives as long
    // as the program.
    for (const PhotoFormat& format : kPhotoFormats)
        if (suffix == QLatin1StringView(format.extension))
            return &format;
    return nullptr;
}

bool hasDecoderFor(const QString& path)
{
    return photoFormatOf(path) != nullptr;
}

bool hasJpegExtension(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"jpg" || suffix == u"jpeg";
}

} // namespace quill

/*
 * Judges photos by file name alone, without opening them; the extension list and hasDecoderFor
 * read the same table, so they cannot disagree.
 */
#include "PhotoFormats.h"

#include <QFileInfo>

namespace quill {
namespace {

const char* const kPhotoExtensions[] = {"bmp", "jpg", "jpeg", "png", "gif", "tif", "tiff", "ico", "wmp"};

} // namespace

QStringList photoExtensions()
{
    QStringList extensions;
    for (const char* extension : kPhotoExtensions)
        extensions += u'.' + QLatin1StringView(extension);
    return extensions;
}

bool hasDecoderFor(const QString& path)
{
    // Only the part after the last dot counts: "a.b.JPG" gives "jpg", and a name without a dot
    // matches nothing.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const char* known : kPhotoExtensions)
        if (suffix == QLatin1StringView(known))
            return true;
    return false;
}

bool hasJpegExtension(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"jpg" || suffix == u"jpeg";
}

} // namespace quill

#include "PhotoFormats.h"

#include <QFileInfo>

namespace quill {

bool hasDecoderFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const char* known : {"bmp", "jpg", "jpeg", "png", "gif", "tif", "tiff", "ico", "wmp"})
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

#include "JpegFile.h"

#include "AreaScaling.h"
#include "Error.h"
#include "JpegDecoder.h"

#include <QFile>

#include <algorithm>

namespace quill {

PixelImage loadJpegFile(const QString& path, const LoadOptions& options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw errors::cannotOpenFile(path, file.errorString());
    PixelImage picture = decodeJpeg(file, options);
    if (picture.isEmpty())
        throw errors::loadingBitmapFailed(path);
    const int largest = std::max(1, options.largestSide);
    if (std::max(picture.width(), picture.height()) > largest) {
        const QSize size = fittedInto(picture.size(), largest);
        picture = areaScaled(picture.view(), size.width(), size.height());
    }
    return picture;
}

QSize uprightJpegFileSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return uprightJpegSize(file);
}

} // namespace quill

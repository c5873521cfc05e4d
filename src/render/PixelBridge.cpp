#include "PixelBridge.h"

#include <cstring>

namespace quill {

PixelView viewOf(const QImage& picture)
{
    Q_ASSERT(picture.isNull() || picture.format() == QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    return {reinterpret_cast<const quint32*>(picture.constBits()), picture.width(), picture.height(),
            picture.bytesPerLine() / qsizetype(sizeof(quint32))};
}

QImage asPremultiplied(const QImage& picture)
{
    return picture.format() == QImage::Format_ARGB32_Premultiplied
               ? picture
               : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

PixelImage pixelsOf(const QImage& picture)
{
    const QImage premultiplied = asPremultiplied(picture);
    const PixelView view = viewOf(premultiplied);
    PixelImage copy(view.width, view.height);
    for (int y = 0; y < view.height; ++y)
        std::memcpy(copy.row(y), view.row(y), size_t(view.width) * sizeof(quint32));
    return copy;
}

QImage toImage(PixelImage&& picture)
{
    if (picture.isEmpty())
        return {};
    const int width = picture.width();
    const int height = picture.height();
    quint32* pixels = picture.release();
    return QImage(
        reinterpret_cast<uchar*>(pixels), width, height, qsizetype(width) * 4, QImage::Format_ARGB32_Premultiplied,
        [](void* owned) { delete[] static_cast<quint32*>(owned); }, pixels);
}

} // namespace quill

/*
 * Passes pictures between QImage and the engine's pixel types as premultiplied ARGB32: viewOf
 * borrows the memory, pixelsOf copies it, and toImage hands its ownership to the QImage.
 */
#include "PixelBridge.h"

namespace quill {

PixelView viewOf(const QImage& picture)
{
    Q_ASSERT(picture.isNull() || picture.format() == QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    // The stride is counted in pixels, not bytes: 400 bytes a line give 100.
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
    // Held in a local so that the pixels outlive the view being copied.
    const QImage premultiplied = asPremultiplied(picture);
    return PixelImage::copyOf(viewOf(premultiplied));
}

QImage toImage(PixelImage&& picture)
{
    if (picture.isEmpty())
        return {};
    const int width = picture.width();
    const int height = picture.height();
    quint32* pixels = picture.release();
    // Qt runs the lambda once the last QImage sharing these pixels is gone.
    return QImage(
        reinterpret_cast<uchar*>(pixels), width, height, qsizetype(width) * 4, QImage::Format_ARGB32_Premultiplied,
        [](void* owned) { delete[] static_cast<quint32*>(owned); }, pixels);
}

} // namespace quill

/*
 * Lights whole pictures by passing their scan lines one at a time to lightRow, after bringing the
 * source to premultiplied ARGB32. ApplyLight writes into a second picture that it can reuse from
 * call to call, while lightInPlace overwrites the picture it is given. The QImage form of
 * litReducedToFit only prepares the pixels and leaves lighting and reduction to the PixelView
 * form.
 */
#include "LightPass.h"

#include "LightRows.h"
#include "PixelBridge.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace quill {

int lightOffsetFromTrackValue(double trackValue)
{
    if (!(trackValue > 0)) // also NaN
        return 0;
    // The fraction is dropped, not rounded: 37.9 gives 37, 0.5 gives 0, and 250 is held at 100.
    return std::min(100, static_cast<int>(std::trunc(trackValue)));
}

void ApplyLight(const QImage& source, QImage& lit, int offset)
{
    const QImage premultiplied = source.format() == QImage::Format_ARGB32_Premultiplied
                                     ? source
                                     : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (lit.size() != premultiplied.size() || lit.format() != QImage::Format_ARGB32_Premultiplied) {
        lit = QImage(premultiplied.size(), QImage::Format_ARGB32_Premultiplied);
        // An empty source also makes `lit` null, which is no failure; a null result for a source
        // with pixels means the allocation failed.
        if (lit.isNull() && !premultiplied.isNull())
            throw std::bad_alloc();
    }
    for (int y = 0; y < premultiplied.height(); ++y)
        lightRow(reinterpret_cast<const quint32*>(premultiplied.constScanLine(y)),
                 reinterpret_cast<quint32*>(lit.scanLine(y)), premultiplied.width(), offset);
}

QImage litPicture(const QImage& picture, int offset)
{
    QImage lit;
    ApplyLight(picture, lit, offset);
    lit.setDevicePixelRatio(picture.devicePixelRatio());
    return lit;
}

WorkPicture litReducedToFit(const QImage& photo, int offset, int limit)
{
    const QImage pixels = asPremultiplied(photo);
    return litReducedToFit(viewOf(pixels), offset, limit);
}

void lightInPlace(QImage& picture, int offset)
{
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    uchar* const bits = picture.bits(); // detaches once, if the picture is shared
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(bits + y * picture.bytesPerLine());
        lightRow(row, row, picture.width(), offset);
    }
}

} // namespace quill

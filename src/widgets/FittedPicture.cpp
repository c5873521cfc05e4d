#include "FittedPicture.h"

#include <algorithm>

namespace quill {

QImage fittedPicture(const QImage& picture, QSize area, qreal devicePixelRatio)
{
    if (picture.isNull() || area.isEmpty())
        return QImage();
    const QSize target = picture.size().scaled(area * devicePixelRatio, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Averaging a whole big photo down costs tens of milliseconds; picking every n-th pixel first,
    // down to kSamples times the target, keeps kSamples² samples per shown pixel at a fraction of it.
    constexpr int kSamples = 4;
    const QSize sampled = target * kSamples;
    const bool big = picture.width() > 2 * sampled.width() && picture.height() > 2 * sampled.height();
    const QImage source = big ? picture.scaled(sampled, Qt::IgnoreAspectRatio, Qt::FastTransformation) : picture;
    QImage fitted = source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (fitted.constBits() == picture.constBits())
        fitted = picture.copy(); // same size: scaled() shared the buffer
    fitted.setDevicePixelRatio(devicePixelRatio);
    return fitted;
}

QRectF centredIn(const QRectF& area, const QImage& fitted)
{
    const QSizeF size = fitted.deviceIndependentSize();
    return QRectF(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                  size.width(), size.height());
}

} // namespace quill

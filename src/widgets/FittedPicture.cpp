#include "FittedPicture.h"

#include <algorithm>

namespace quill {

QImage fittedPicture(const QImage& picture, QSize area, qreal devicePixelRatio)
{
    if (picture.isNull() || area.isEmpty())
        return QImage();
    const QSize target = picture.size().scaled(area * devicePixelRatio, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage fitted = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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

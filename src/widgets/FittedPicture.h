#pragma once

#include <QImage>
#include <QRect>

namespace quill {

// `picture` scaled to fit `area` (logical pixels) with its proportions kept, up or down, for a
// screen of the given device pixel ratio. The result never shares its pixels with `picture`, so
// the caller's buffer stays unshared. Null for a null picture or an empty area.
QImage fittedPicture(const QImage& picture, QSize area, qreal devicePixelRatio);

// Where a picture made by fittedPicture lies, centred in `area`, in logical pixels.
QRectF centredIn(const QRectF& area, const QImage& fitted);

} // namespace quill

/*
 * Scales a size in proportion so that its longer side becomes `side`, rounding to the nearest
 * pixel.
 */
#include "DecodeLimits.h"

#include <algorithm>

namespace quill {

QSize fittedInto(QSize size, int side)
{
    const qint64 longer = std::max(size.width(), size.height());
    // For 4000 x 3 and side 100, the short side gives (300 + 2000) / 4000 = 0, raised to 1.
    const auto scale = [&](int length) { return int(std::max<qint64>(1, (qint64(length) * side + longer / 2) / longer)); };
    return {scale(size.width()), scale(size.height())};
}

} // namespace quill

#include "GridPlan.h"

#include "AreaScaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quill {
namespace {

// The shorter side after scaling, rounded to the nearest length with the limit's parity so that
// the two bands are equally wide and no partly covered edge row is left to trim.
int shortSideWithLimitParity(double exactLength, int limit)
{
    const int parity = limit % 2;
    const int smallest = parity == 1 ? 1 : 2;
    const int rounded = 2 * static_cast<int>(std::lround((exactLength - parity) / 2.0)) + parity;
    return std::clamp(rounded, smallest, limit);
}

} // namespace

WorkPicture reduceToFit(PixelView photo, int limit, QSize fullSize)
{
    WorkPicture work;
    const QSize planned = fullSize.isEmpty() ? photo.size() : fullSize;
    const int width = planned.width();
    const int height = planned.height();
    work.landscape = height <= width;
    if (width <= limit && height <= limit) {
        work.picture = PixelImage(photo.width, photo.height);
        for (int y = 0; y < photo.height; ++y)
            std::memcpy(work.picture.row(y), photo.row(y), size_t(photo.width) * sizeof(quint32));
        return work;
    }

    const double scale = double(limit) / std::max(width, height);
    const int scaledWidth = work.landscape ? limit : shortSideWithLimitParity(width * scale, limit);
    const int scaledHeight = work.landscape ? shortSideWithLimitParity(height * scale, limit) : limit;
    const PixelImage scaled = areaScaled(photo, scaledWidth, scaledHeight);

    work.band = work.landscape ? (limit - scaledHeight) / 2 : (limit - scaledWidth) / 2;
    const int left = work.landscape ? 0 : work.band;
    const int top = work.landscape ? work.band : 0;
    work.picture = PixelImage(limit, limit);
    work.picture.fill(0); // transparent
    for (int y = 0; y < scaledHeight; ++y)
        std::memcpy(work.picture.row(top + y) + left, scaled.row(y), size_t(scaledWidth) * sizeof(quint32));
    return work;
}

GridPlan planGrid(const WorkPicture& work, CellMetrics metrics)
{
    GridPlan plan;
    plan.workWidth = work.picture.width();
    plan.workHeight = work.picture.height();
    plan.landscape = work.landscape;
    plan.margin = work.band;
    if (plan.landscape) {
        plan.firstRow = plan.margin;
        plan.rowCount = plan.workHeight - 2 * plan.margin;
        plan.columnCount = plan.workWidth;
    } else {
        plan.firstColumn = plan.margin;
        plan.columnCount = plan.workWidth - 2 * plan.margin;
        plan.rowCount = plan.workHeight;
    }
    if (!plan.isEmpty()) {
        plan.canvasWidth = plan.columnCount * metrics.cellWidth;
        plan.canvasHeight = plan.rowCount * metrics.rowPitch;
    }
    return plan;
}

} // namespace quill

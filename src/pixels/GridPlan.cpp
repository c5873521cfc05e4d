/*
 * Fits a photo into a square limit and works out which of its cells are to be drawn. planReduction
 * settles scale and bands from the dimensions alone, reduceToFit scales the pixels and has
 * placeReduced centre them, and planGrid later takes the same bands off again. The band width
 * travels in WorkPicture, so planGrid never has to inspect pixels.
 */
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
    // For a 4000 x 3000 photo and limit 333, the exact 249.75 becomes 2 * lround(124.375) + 1 =
    // 249, which leaves two bands of 42.
    const int rounded = 2 * static_cast<int>(std::lround((exactLength - parity) / 2.0)) + parity;
    // A very thin photo can round to 0 when the limit is even; the lower bound keeps at least two
    // rows or columns then, and one for an odd limit.
    return std::clamp(rounded, smallest, limit);
}

} // namespace

Reduction planReduction(QSize size, int limit)
{
    Reduction reduction;
    const int width = size.width();
    const int height = size.height();
    reduction.landscape = height <= width;
    reduction.reduces = width > limit || height > limit;
    if (!reduction.reduces)
        return reduction;
    const double scale = double(limit) / std::max(width, height);
    reduction.scaled = reduction.landscape ? QSize(limit, shortSideWithLimitParity(height * scale, limit))
                                           : QSize(shortSideWithLimitParity(width * scale, limit), limit);
    reduction.band = reduction.landscape ? (limit - reduction.scaled.height()) / 2 : (limit - reduction.scaled.width()) / 2;
    return reduction;
}

WorkPicture placeReduced(const PixelImage& scaled, const Reduction& reduction, int limit)
{
    WorkPicture work;
    work.landscape = reduction.landscape;
    work.band = reduction.band;
    const int left = work.landscape ? 0 : work.band;
    const int top = work.landscape ? work.band : 0;
    work.picture = PixelImage(limit, limit);
    work.picture.fill(0); // transparent
    // Copied row by row because a portrait's scaled rows are narrower than the work picture's and
    // start at `left`.
    for (int y = 0; y < scaled.height(); ++y)
        std::memcpy(work.picture.row(top + y) + left, scaled.row(y), size_t(scaled.width()) * sizeof(quint32));
    return work;
}

WorkPicture reduceToFit(PixelView photo, int limit, QSize fullSize)
{
    // A photo decoded small may already fit the limit, yet it is still reduced when its full size
    // does not.
    const Reduction reduction = planReduction(fullSize.isEmpty() ? photo.size() : fullSize, limit);
    if (!reduction.reduces) {
        WorkPicture work;
        work.landscape = reduction.landscape;
        work.picture = PixelImage::copyOf(photo);
        work.photoSize = photo.size();
        return work;
    }
    WorkPicture work = placeReduced(areaScaled(photo, reduction.scaled.width(), reduction.scaled.height()), reduction, limit);
    work.photoSize = fullSize.isEmpty() ? photo.size() : fullSize;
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
    // An empty plan keeps its canvas at 0 x 0, even if a count came out negative.
    if (!plan.isEmpty()) {
        plan.canvasWidth = plan.columnCount * metrics.cellWidth;
        plan.canvasHeight = plan.rowCount * metrics.rowPitch;
    }
    return plan;
}

} // namespace quill

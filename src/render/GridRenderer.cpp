/*
 * Reduces the photo, measures the cells, plans the grid and only then creates the canvas, since
 * its size comes from the plan; an empty photo or plan returns early with a null picture and the
 * outcome telling which.
 */
#include "GridRenderer.h"

#include "Fonts.h"
#include "LogoStamp.h"

namespace quill {

GridCanvas prepareCanvas(const QImage& photo, const ModelStyle& style, const QImage& logo, int sizeLimit)
{
    GridCanvas canvas;
    if (photo.isNull() || photo.width() == 0 || photo.height() == 0) {
        canvas.outcome = RenderOutcome::NoContent;
        return canvas;
    }
    canvas.work = reduceToFit(photo, sizeLimit);
    canvas.metrics = measureCellMetrics(style.measuringPixelSize, style.pitchReduction);
    canvas.plan = planGrid(canvas.work, canvas.metrics);
    if (canvas.plan.isEmpty()) {
        canvas.outcome = RenderOutcome::EmptyPlan;
        return canvas;
    }
    canvas.art = QImage(canvas.plan.canvasWidth, canvas.plan.canvasHeight, QImage::Format_ARGB32_Premultiplied);
    if (canvas.art.isNull())
        throw std::bad_alloc();
    // A new QImage holds uninitialised pixels, so the fill must come before the logo.
    canvas.art.fill(style.background);
    LogoStamp(canvas.art, logo, style.logoKey);
    canvas.outcome = RenderOutcome::Drawn;
    return canvas;
}

} // namespace quill

/*
 * Adapts QImage photos to the functions that work on pixel views: each photo is made
 * premultiplied, viewed, and passed on with the size limit and, for grids, the model's measured
 * cells.
 */
#include "PhotoGrid.h"

#include "Fonts.h"
#include "PixelBridge.h"

namespace quill {

CellMetrics measuredCells(const ArtModel& model)
{
    return measureCellMetrics(model.measuringPixelSize, model.pitchReduction);
}

WorkPicture workPictureOf(const QImage& photo, int sizeLimit)
{
    const QImage pixels = asPremultiplied(photo);
    return reduceToFit(viewOf(pixels), sizeLimit);
}

ArtGrid composeColourTextGrid(const QImage& photo, const QByteArray& preparedText, int sizeLimit)
{
    // The picture is held by name so that it outlives the view made from it.
    const QImage pixels = asPremultiplied(photo);
    return composeColourTextGrid(viewOf(pixels), preparedText, {sizeLimit, measuredCells(kColourTextModel)});
}

ArtGrid composeTextOnlyGrid(const QImage& litPhoto, const TextOnlyOptions& options, int sizeLimit)
{
    const QImage pixels = asPremultiplied(litPhoto);
    return composeTextOnlyGrid(viewOf(pixels), options, {sizeLimit, measuredCells(kTextOnlyModel)});
}

} // namespace quill

#include "PhotoGrid.h"

#include "Fonts.h"
#include "PixelBridge.h"

namespace quill {

GridRequest measuredGridRequest(const ArtModel& model, int sizeLimit, QSize fullSize)
{
    return {sizeLimit, measureCellMetrics(model.measuringPixelSize, model.pitchReduction), fullSize};
}

ArtGrid composeColourTextGrid(const QImage& photo, const QByteArray& preparedText, int sizeLimit)
{
    const QImage pixels = asPremultiplied(photo);
    return composeColourTextGrid(viewOf(pixels), preparedText, measuredGridRequest(kColourTextModel, sizeLimit));
}

ArtGrid composeTextOnlyGrid(const QImage& litPhoto, const TextOnlyOptions& options, int sizeLimit)
{
    const QImage pixels = asPremultiplied(litPhoto);
    return composeTextOnlyGrid(viewOf(pixels), options, measuredGridRequest(kTextOnlyModel, sizeLimit));
}

} // namespace quill

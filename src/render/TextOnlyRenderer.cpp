#include "TextOnlyRenderer.h"

#include "GridDrawing.h"

namespace quill {

TextOnlyArt renderTextOnly(const QImage& litPhoto, const TextOnlyOptions& options, const QImage& logo)
{
    const ArtGrid grid = composeTextOnlyGrid(litPhoto, options);
    TextOnlyArt art;
    art.outcome = grid.outcome;
    art.plan = grid.plan;
    art.ArtBitmap = drawGrid(grid, logo);
    art.ArtText = grid.textRows();
    return art;
}

} // namespace quill

#include "ColourTextRenderer.h"

#include "GridDrawing.h"

namespace quill {

ColourTextArt renderColourText(const QImage& photo, const QByteArray& preparedText, int sizeLimit, const QImage& logo)
{
    const ArtGrid grid = composeColourTextGrid(photo, preparedText, sizeLimit);
    ColourTextArt art;
    art.outcome = grid.outcome;
    art.plan = grid.plan;
    art.ArtBitmap = drawGrid(grid, logo);
    return art;
}

} // namespace quill

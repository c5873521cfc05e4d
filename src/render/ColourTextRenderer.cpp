/*
 * Both entry points compose a character grid, one from a full photo and one from an already
 * reduced picture, and hand it to the same drawing step. The grid's outcome and plan travel along
 * with the bitmap.
 */
#include "ColourTextRenderer.h"

#include "GridDrawing.h"

namespace quill {

namespace {

ColourTextArt drawn(const ArtGrid& grid, const QImage& logo)
{
    ColourTextArt art;
    art.outcome = grid.outcome;
    art.plan = grid.plan;
    art.ArtBitmap = drawGrid(grid, logo);
    return art;
}

} // namespace

ColourTextArt renderColourText(const QImage& photo, const QByteArray& preparedText, int sizeLimit, const QImage& logo)
{
    return drawn(composeColourTextGrid(photo, preparedText, sizeLimit), logo);
}

ColourTextArt renderColourText(const WorkPicture& work, const QByteArray& preparedText, const QImage& logo)
{
    // No size limit is passed here; the cell measurements of the colour-text model are supplied
    // instead.
    return drawn(composeColourTextGrid(work, preparedText, measuredCells(kColourTextModel)), logo);
}

} // namespace quill

/*
 * Composes one text-only grid, from a photo or from an already reduced work picture, and takes
 * both the bitmap and the text rows from that same grid, so the two show the same characters.
 */
#include "TextOnlyRenderer.h"

#include "GridDrawing.h"

namespace quill {

namespace {

TextOnlyArt drawn(const ArtGrid& grid, const QImage& logo)
{
    TextOnlyArt art;
    art.outcome = grid.outcome;
    art.plan = grid.plan;
    art.ArtBitmap = drawGrid(grid, logo);
    art.ArtText = grid.textRows();
    return art;
}

} // namespace

TextOnlyArt renderTextOnly(const QImage& litPhoto, const TextOnlyOptions& options, const QImage& logo)
{
    return drawn(composeTextOnlyGrid(litPhoto, options), logo);
}

TextOnlyArt renderTextOnly(const WorkPicture& litWork, const TextOnlyOptions& options, const QImage& logo)
{
    return drawn(composeTextOnlyGrid(litWork, options, measuredCells(kTextOnlyModel)), logo);
}

} // namespace quill

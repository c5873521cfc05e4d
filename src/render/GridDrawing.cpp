#include "GridDrawing.h"

#include "Fonts.h"
#include "GlyphAtlas.h"
#include "LogoStamp.h"

#include <new>
#include <stdexcept>

namespace quill {

QImage drawGrid(const ArtGrid& grid, const QImage& logo)
{
    if (!grid.hasCells())
        return {};
    if (!grid.isMeasured())
        throw std::invalid_argument("drawGrid: the grid was composed without measuring its cells");

    QImage art(grid.canvasSize(), QImage::Format_ARGB32_Premultiplied);
    if (art.isNull())
        throw std::bad_alloc();
    art.fill(grid.background());
    LogoStamp(art, logo, grid.logoKey());

    GlyphAtlas atlas(drawingFont());
    for (int row = 0; row < grid.rows(); ++row) {
        for (int column = 0; column < grid.columns(); ++column) {
            const QPoint origin = grid.cellOrigin(row, column);
            atlas.draw(art, origin.x(), origin.y(), uchar(grid.character(row, column)), grid.colour(row, column));
        }
    }
    return art;
}

QImage drawGrid(const ArtGrid& grid)
{
    return drawGrid(grid, grid.model.logo());
}

} // namespace quill

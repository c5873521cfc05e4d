/*
 * Draws a grid enlarged by a whole factor: the background first, then the logo, then a glyph for
 * each cell from an atlas made for that scale. Scale 1 and a grid without cells go to drawGrid
 * instead.
 */
#include "ScaledDrawing.h"

#include "ArtLayers.h"
#include "Error.h"
#include "GlyphAtlas.h"
#include "GridDrawing.h"
#include "LogoStamp.h"

#include <new>
#include <stdexcept>

namespace quill {

QImage drawScaledGrid(const ArtGrid& grid, int scale, const QImage& logo)
{
    if (scale < 1 || scale > kLargestScale)
        throw std::invalid_argument("drawScaledGrid: the scale must be 1 to 8");
    // Comes before the isMeasured check, so an unmeasured grid is still accepted at scale 1.
    if (scale == 1 || !grid.hasCells())
        return drawGrid(grid, logo);
    if (!grid.isMeasured())
        throw std::invalid_argument("drawScaledGrid: the grid was composed without measuring its cells");

    const QSize size = grid.canvasSize() * scale;
    // Multiplied in 64 bits: 50000 x 50000 is 2.5 billion, past a 32-bit int.
    if (qint64(size.width()) * size.height() > kLargestPicturePixels)
        throw Error(QStringLiteral("The picture at scale %1 would be %2 x %3 pixels, more than a picture can hold.")
                        .arg(scale).arg(size.width()).arg(size.height()));
    QImage art(size, QImage::Format_ARGB32_Premultiplied);
    if (art.isNull())
        throw std::bad_alloc();
    art.fill(grid.background());
    const QImage stamped = stampedLogo(grid, logo);
    // The fast transformation repeats pixels without blending: at scale 3 each becomes a 3 x 3
    // block.
    const QImage enlarged = stamped.scaled(stamped.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    LogoStamp(art, enlarged, grid.logoKey());

    GlyphAtlas atlas(scaledDrawingFont(scale), GlyphAtlas::kBoxSize * scale);
    for (int row = 0; row < grid.rows(); ++row) {
        for (int column = 0; column < grid.columns(); ++column) {
            // Origins grow by the canvas's own factor, which keeps the layout: (10, 20) at scale 3
            // becomes (30, 60).
            const QPoint origin = grid.cellOrigin(row, column) * scale;
            atlas.draw(art, origin.x(), origin.y(), uchar(grid.character(row, column)), grid.colour(row, column));
        }
    }
    return art;
}

QImage drawScaledGrid(const ArtGrid& grid, int scale)
{
    return drawScaledGrid(grid, scale, logoOf(grid.model));
}

} // namespace quill

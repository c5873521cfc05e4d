/*
 * Turns a lit photo into a text-model grid of a requested size. The photo is averaged down to one
 * pixel per cell, then one of three routes picks the characters: shape comparison at the picture's
 * own pixels, diffusion over the cell pixels, or a plain ramp lookup. Glyph ink is obtained only
 * when the choice needs it, and colours are filled last, in the same cell order as the characters.
 */
#include "FaithfulArt.h"

#include "AreaScaling.h"
#include "GlyphInkMeasure.h"

#include <algorithm>
#include <cmath>

namespace quill {

QSize artGridSize(QSize photoSize, int sizeLimit, bool keepProportions, CellMetrics metrics)
{
    if (photoSize.isEmpty())
        return {};
    const Reduction reduction = planReduction(photoSize, sizeLimit);
    QSize size = reduction.reduces ? reduction.scaled : photoSize;
    // Cells are higher than wide, so fewer rows keep the photo's proportions: with 6 x 7 cells,
    // 100 rows become round(85.7) = 86. The lower bound of 1 matters when a single row would round
    // to 0.
    if (keepProportions && metrics.rowPitch > 0)
        size.setHeight(std::max(1, int(std::lround(double(size.height()) * metrics.cellWidth / metrics.rowPitch))));
    return size;
}

GlyphInkSet measuredRampInk(const TextOnlyOptions& options, CellMetrics metrics)
{
    const ArtModel model = textOnlyModelFor(options);
    return measureGlyphInk(QByteArrayView(options.ramp.data(), qsizetype(options.ramp.size())),
                           options.lightOnDark ? 0xFFFFFFFF : 0xFF000000, model.background, metrics);
}

ArtGrid composeFaithfulGrid(PixelView litPhoto, QSize gridSize, const TextOnlyOptions& options,
                            const FaithfulChoice& choice, CellMetrics metrics, const GlyphInkSet* measured)
{
    ArtGrid grid;
    grid.model = textOnlyModelFor(options);
    grid.photoSize = litPhoto.size();
    if (litPhoto.isEmpty())
        return grid; // NoContent
    const int columns = gridSize.width();
    const int rows = gridSize.height();
    // Rejected before any scaling; the plan and metrics stay at their defaults, so the grid does
    // not count as measured or drawn.
    if (columns <= 0 || rows <= 0 || metrics.cellWidth <= 0 || metrics.rowPitch <= 0) {
        grid.outcome = RenderOutcome::NoContent;
        return grid;
    }
    grid.metrics = metrics;
    // One work pixel is one cell, so 100 x 86 cells of 6 x 7 give a 600 x 602 canvas. A square
    // photo counts as landscape.
    GridPlan& plan = grid.plan;
    plan.workWidth = plan.columnCount = columns;
    plan.workHeight = plan.rowCount = rows;
    plan.landscape = litPhoto.height <= litPhoto.width;
    plan.canvasWidth = columns * metrics.cellWidth;
    plan.canvasHeight = rows * metrics.rowPitch;

    grid.outcome = RenderOutcome::Drawn;

    const PixelImage cells = areaScaled(litPhoto, columns, rows);
    const qsizetype count = qsizetype(columns) * rows;
    GlyphInkSet set;
    // Ink passed in must have been measured for the same ramp, polarity and metrics, since nothing
    // here checks it.
    if (choice.measuresInk())
        set = measured != nullptr ? *measured : measuredRampInk(options, metrics);
    const RampTable ramp = choice.inkRamp ? inkRamp(set, options.lightOnDark) : options.ramp;
    // Shape takes precedence when diffusion is also set; choice.cells still carries both settings
    // along.
    if (choice.cells.shape) {
        const PixelImage fine = areaScaled(litPhoto, columns * metrics.cellWidth, rows * metrics.rowPitch);
        grid.characters = chooseCharacters(inkFieldOf(fine.view(), options.channel, options.lightOnDark), columns, rows,
                                           metrics, set, ramp, choice.cells, options.lightOnDark);
    } else if (choice.cells.diffusion) {
        grid.characters = chooseCharacters(inkFieldOf(cells.view(), options.channel, options.lightOnDark), columns, rows,
                                           metrics, set, ramp, choice.cells, options.lightOnDark);
    } else {
        // Left uninitialized because the loops below write every cell.
        grid.characters = QByteArray(count, Qt::Uninitialized);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                grid.characters[grid.index(row, column)] = ramp[channelValue(cells.row(row)[column], options.channel)];
    }
    grid.colours.resize(size_t(count));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            grid.colours[size_t(grid.index(row, column))] = grid.model.colouredCells ? cells.row(row)[column] : grid.model.ink;
    return grid;
}

} // namespace quill

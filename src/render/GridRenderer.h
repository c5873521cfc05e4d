#pragma once

#include "GridPlan.h"

#include <QImage>

namespace quill {

enum class RenderOutcome {
    Drawn,     // the grid was drawn
    NoContent, // the work picture had no pixels: nothing drawn
    EmptyPlan, // no rows or no columns left after the bands: nothing drawn
};

// What sets one model's picture apart from the other's.
struct ModelStyle {
    int measuringPixelSize = 9;
    int pitchReduction = 4;
    quint32 background = 0xFFFFFFFF;
    int logoKey = 230;
};

inline constexpr ModelStyle kColourTextStyle{8, 3, 0xFF2F4F4F, 128};
inline constexpr ModelStyle kTextOnlyStyle{9, 4, 0xFFFFFFFF, 230};

// The shared first half of a rendering: the photo reduced, the grid planned, and the output
// picture made at its size, filled with the background and stamped with the logo.
struct GridCanvas {
    RenderOutcome outcome = RenderOutcome::NoContent;
    WorkPicture work;
    CellMetrics metrics;
    GridPlan plan;
    QImage art; // null unless outcome is Drawn
};

GridCanvas prepareCanvas(const QImage& photo, const ModelStyle& style, const QImage& logo, int sizeLimit = kSizeLimit);

// Visits the planned pixels row by row, left to right, calling
// rule(pixel, boxX, boxY, lastInRow) with the top-left corner of the cell's box.
template <typename CellRule>
void forEachCell(const GridCanvas& canvas, CellRule&& rule)
{
    const GridPlan& plan = canvas.plan;
    for (int row = 0; row < plan.rowCount; ++row) {
        const auto* pixels = reinterpret_cast<const quint32*>(canvas.work.picture.constScanLine(plan.firstRow + row))
                             + plan.firstColumn;
        const int y = row * canvas.metrics.rowPitch;
        for (int column = 0; column < plan.columnCount; ++column)
            rule(pixels[column], column * canvas.metrics.cellWidth, y, column == plan.columnCount - 1);
    }
}

} // namespace quill

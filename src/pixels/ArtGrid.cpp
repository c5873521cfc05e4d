#include "ArtGrid.h"

#include "ColourTextCursor.h"

#include <algorithm>

namespace quill {
namespace {

// The one walk over the photo's pixels: reduces it, plans the grid and asks `cell` for each
// planned pixel's character and colour, row by row from the top left.
template <typename CellRule>
ArtGrid composeGrid(PixelView photo, const ArtModel& model, const GridRequest& request, CellRule&& cell)
{
    ArtGrid grid;
    grid.model = model;
    if (photo.isEmpty())
        return grid; // NoContent
    const WorkPicture work = reduceToFit(photo, request.sizeLimit, request.fullSize);
    grid.metrics = request.metrics;
    grid.plan = planGrid(work, grid.metrics);
    if (grid.plan.isEmpty()) {
        grid.outcome = RenderOutcome::EmptyPlan;
        return grid;
    }

    const GridPlan& plan = grid.plan;
    const qsizetype cells = qsizetype(plan.rowCount) * plan.columnCount;
    grid.characters = QByteArray(cells, Qt::Uninitialized);
    grid.colours.resize(size_t(cells));
    char* character = grid.characters.data();
    quint32* colour = grid.colours.data();
    for (int row = 0; row < plan.rowCount; ++row) {
        const quint32* pixels = work.picture.row(plan.firstRow + row) + plan.firstColumn;
        for (int column = 0; column < plan.columnCount; ++column)
            cell(pixels[column], column == plan.columnCount - 1, *character++, *colour++);
    }
    grid.outcome = RenderOutcome::Drawn;
    return grid;
}

} // namespace

QByteArray ArtGrid::textRows() const
{
    const int width = columns();
    QByteArray text(qsizetype(rows()) * (width + 2), Qt::Uninitialized);
    char* out = text.data();
    for (int row = 0; row < rows(); ++row) {
        const char* from = characters.constData() + index(row, 0);
        out = std::copy(from, from + width, out);
        *out++ = '\r';
        *out++ = '\n';
    }
    return text;
}

ArtGrid composeColourTextGrid(PixelView photo, const QByteArray& preparedText, const GridRequest& request)
{
    ColourTextCursor cursor(preparedText);
    return composeGrid(photo, kColourTextModel, request, [&](quint32 pixel, bool lastInRow, char& character, quint32& colour) {
        character = cursor.next(lastInRow);
        colour = pixel;
    });
}

ArtGrid composeTextOnlyGrid(PixelView litPhoto, const TextOnlyOptions& options, const GridRequest& request)
{
    const quint32 ink = kTextOnlyModel.ink;
    return composeGrid(litPhoto, kTextOnlyModel, request, [&](quint32 pixel, bool, char& character, quint32& colour) {
        character = options.ramp[channelValue(pixel, options.channel)];
        colour = ink;
    });
}

} // namespace quill

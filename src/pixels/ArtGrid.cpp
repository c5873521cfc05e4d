/*
 * Turns a photo, or a picture already reduced, into an ArtGrid holding one character and one
 * colour per planned pixel. The PixelView overloads reduce the photo and pass it to the
 * WorkPicture ones, which pick a model and a rule for one cell; composeGrid plans the grid and
 * runs that rule over the pixels. The colour-text rule takes its characters from a cursor that
 * moves on with every call, so the walk must stay in reading order.
 */
#include "ArtGrid.h"

#include "ColourTextCursor.h"

#include <algorithm>

namespace quill {
namespace {

// The one walk over the reduced photo's pixels: plans the grid and asks `cell` for each planned
// pixel's character and colour, row by row from the top left.
template <typename CellRule>
ArtGrid composeGrid(const WorkPicture& work, const ArtModel& model, CellMetrics metrics, CellRule&& cell)
{
    ArtGrid grid;
    grid.model = model;
    grid.photoSize = work.photoSize;
    if (work.picture.isEmpty())
        return grid; // NoContent
    grid.metrics = metrics;
    grid.plan = planGrid(work, grid.metrics);
    if (grid.plan.isEmpty())
        return grid; // NoContent

    const GridPlan& plan = grid.plan;
    const qsizetype cells = qsizetype(plan.rowCount) * plan.columnCount;
    // Left unfilled because the loop below writes every byte; `cell` must therefore assign both
    // its outputs on every call.
    grid.characters = QByteArray(cells, Qt::Uninitialized);
    grid.colours.resize(size_t(cells));
    char* character = grid.characters.data();
    quint32* colour = grid.colours.data();
    for (int row = 0; row < plan.rowCount; ++row) {
        const quint32* pixels = work.picture.row(plan.firstRow + row) + plan.firstColumn;
        for (int column = 0; column < plan.columnCount; ++column)
            cell(pixels[column], column == plan.columnCount - 1, *character++, *colour++);
    }
    // Set only once the cells are filled: until then rows() and columns() give 0, which is why the
    // loop above takes its counts from the plan.
    grid.outcome = RenderOutcome::Drawn;
    return grid;
}

WorkPicture reducedFor(PixelView photo, const GridRequest& request)
{
    // An empty photo skips the reduction, and its empty WorkPicture makes composeGrid return
    // NoContent.
    return photo.isEmpty() ? WorkPicture{} : reduceToFit(photo, request.sizeLimit);
}

} // namespace

QByteArray ArtGrid::textRows() const
{
    const int width = columns();
    // The two extra bytes per row hold CR LF: 3 rows of 4 columns take 18 bytes. Without cells the
    // result is empty.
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
    return composeColourTextGrid(reducedFor(photo, request), preparedText, request.metrics);
}

ArtGrid composeColourTextGrid(const WorkPicture& work, const QByteArray& preparedText, CellMetrics metrics)
{
    ColourTextCursor cursor(preparedText);
    return composeGrid(work, kColourTextModel, metrics, [&](quint32 pixel, bool lastInRow, char& character, quint32& colour) {
        character = cursor.next(lastInRow);
        colour = pixel;
    });
}

ArtGrid composeTextOnlyGrid(PixelView litPhoto, const TextOnlyOptions& options, const GridRequest& request)
{
    return composeTextOnlyGrid(reducedFor(litPhoto, request), options, request.metrics);
}

ArtModel textOnlyModelFor(const TextOnlyOptions& options)
{
    ArtModel model = kTextOnlyModel;
    if (options.lightOnDark) {
        model.background = 0xFF000000; // black
        model.ink = 0xFFFFFFFF;        // white
    }
    model.colouredCells = options.colouredCells;
    return model;
}

ArtGrid composeTextOnlyGrid(const WorkPicture& litWork, const TextOnlyOptions& options, CellMetrics metrics)
{
    const ArtModel model = textOnlyModelFor(options);
    const quint32 ink = model.ink;
    // Chosen once here, so the walk does not test it for every pixel. channelValue gives 0 to 255,
    // one ramp entry for each value.
    if (model.colouredCells)
        return composeGrid(litWork, model, metrics, [&](quint32 pixel, bool, char& character, quint32& colour) {
            character = options.ramp[channelValue(pixel, options.channel)];
            colour = pixel;
        });
    return composeGrid(litWork, model, metrics, [&](quint32 pixel, bool, char& character, quint32& colour) {
        character = options.ramp[channelValue(pixel, options.channel)];
        colour = ink;
    });
}

} // namespace quill

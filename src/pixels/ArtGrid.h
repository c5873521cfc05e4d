#pragma once

#include "ArtModel.h"
#include "CharacterRamp.h"
#include "GridPlan.h"
#include "LinearLight.h"
#include "Pixels.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <vector>

namespace quill {

enum class RenderOutcome {
    Drawn,     // the grid has cells, and a picture made from it shows them
    NoContent, // no cells: the photo had no pixels, or no rows or columns were left after the bands
};

// The channel the ramp reads, in the order the input screen lists them; then the converter's
// luminance, which the screen does not offer.
enum class Channel { Red = 0, Blue = 1, Green = 2, Luma = 3 };

inline quint8 channelValue(quint32 pixel, Channel channel)
{
    switch (channel) {
    case Channel::Red: return quint8(pixel >> 16);
    case Channel::Blue: return quint8(pixel);
    case Channel::Green: return quint8(pixel >> 8);
    case Channel::Luma: return lumaValue(pixel);
    }
    return quint8(pixel >> 16);
}

struct TextOnlyOptions {
    Channel channel = Channel::Red;
    RampTable ramp = characterRampTable(); // the character of each channel value
    // Light ink on black (the ramp itself is the caller's: a light-on-dark one reads the other way).
    bool lightOnDark = false;
    bool colouredCells = false; // each character in its (lit) pixel's colour instead of the ink
};

// The text-only model as the options draw it: kTextOnlyModel, or white on black, or coloured cells.
ArtModel textOnlyModelFor(const TextOnlyOptions& options);

// How a grid is composed.
struct GridRequest {
    int sizeLimit = kSizeLimit; // the square the photo is reduced to fit
    // The cell size in the picture, measured in the bundled font by the drawing side
    // (measuredCells). Left 0 when only text is wanted: the canvas size then stays 0 and the grid
    // cannot be drawn.
    CellMetrics metrics;
};

// One conversion before any drawing: which photo pixels became cells, how large a cell is in the
// picture, and every cell's character and colour. Composed once per conversion; the picture
// (drawGrid), the text rows, the web page and the ANSI text are all made from it, so they
// always agree.
//
// Cells are numbered row by row from the top left: cell (row, column) is index
// row × columns() + column, stands for pixel (plan.firstColumn + column, plan.firstRow + row) of
// the reduced photo, and its character is drawn centred in a 10 × 10 box whose top-left corner is
// cellOrigin(row, column) in the picture.
struct ArtGrid {
    RenderOutcome outcome = RenderOutcome::NoContent;
    ArtModel model = kTextOnlyModel; // the model's settings: background, logo key, ink, ...
    GridPlan plan;                   // rows, columns, margin, canvas size (0 when not measured)
    CellMetrics metrics;             // cell width and row pitch; 0 when not measured
    QByteArray characters;           // Latin-1, one per cell; rows() × columns()
    std::vector<quint32> colours;    // premultiplied ARGB, one per cell: the colour it is drawn in
    QSize photoSize;                 // the photo's own size, upright, before reduction

    bool hasCells() const { return outcome == RenderOutcome::Drawn; }
    bool isMeasured() const { return metrics.cellWidth > 0 && metrics.rowPitch > 0; }
    int rows() const { return hasCells() ? plan.rowCount : 0; }
    int columns() const { return hasCells() ? plan.columnCount : 0; }
    qsizetype index(int row, int column) const { return qsizetype(row) * columns() + column; }
    char character(int row, int column) const { return characters[index(row, column)]; }
    quint32 colour(int row, int column) const { return colours[size_t(index(row, column))]; }
    quint32 background() const { return model.background; }
    int logoKey() const { return model.logoKey; }
    // The top-left corner of the cell's 10 × 10 box in the picture.
    QPoint cellOrigin(int row, int column) const { return {column * metrics.cellWidth, row * metrics.rowPitch}; }
    // The picture's size: columns × cellWidth by rows × rowPitch.
    QSize canvasSize() const { return {plan.canvasWidth, plan.canvasHeight}; }

    // The characters as text: one line per row, each ended by CR LF, the last one included.
    QByteArray textRows() const;
};

// The colour-text model: the prepared 8-bit text runs through the cells in reading order (see
// ColourTextCursor), each cell in the colour of its pixel.
ArtGrid composeColourTextGrid(PixelView photo, const QByteArray& preparedText, const GridRequest& request = {});
// The same from a photo already reduced (see reduceToFit).
ArtGrid composeColourTextGrid(const WorkPicture& work, const QByteArray& preparedText, CellMetrics metrics = {});

// The text-only model: every cell holds the ramp character of one channel of its pixel, in black.
ArtGrid composeTextOnlyGrid(PixelView litPhoto, const TextOnlyOptions& options = {}, const GridRequest& request = {});
// The same from a photo already lit and reduced (see reduceToFit).
ArtGrid composeTextOnlyGrid(const WorkPicture& litWork, const TextOnlyOptions& options, CellMetrics metrics = {});

} // namespace quill

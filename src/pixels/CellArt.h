#pragma once

#include "ArtGrid.h"
#include "Pixels.h"
#include "TerminalColours.h"

#include <QByteArray>
#include <QSize>
#include <vector>

namespace quill {

// How the cells of text outputs are drawn: the model's characters, or Unicode symbols that hold
// finer pixels (two per cell with half blocks, 2 x 4 dots with braille).
enum class Symbols { Ascii, Blocks, Braille };

// The pixels one cell of the symbols stands for: 1 x 1, 1 x 2 or 2 x 4.
QSize pixelsPerCell(Symbols symbols);

// The cells (columns x rows) a picture of `content` pixels fills inside `box` with its proportions
// kept, when a cell is `cellAspect` times as wide as it is high. A side of `box` that is 0 does not
// limit. At least one cell each way.
QSize fittedCells(QSize content, QSize box, double cellAspect);

// The text outputs' cells: a symbol each, drawn in `ink` on `paper` (opaque 0xFFRRGGBB).
struct CellArt {
    int columns = 0;
    int rows = 0;
    std::vector<char32_t> symbols;
    std::vector<quint32> ink;
    std::vector<quint32> paper;

    qsizetype index(int row, int column) const { return qsizetype(row) * columns + column; }
};

// The colour in which a cell's character shows on the background: a premultiplied colour
// composited over it, as the picture does.
quint32 shownColour(quint32 premultiplied, quint32 background);

// A grid's characters in their colours on the model's background (control characters as spaces).
CellArt cellArtOf(const ArtGrid& grid);

// `picture` (pixelsPerCell(symbols) pixels per cell, premultiplied, shown over `background`) in
// half blocks or braille. Blocks: the upper half block, the top pixel's colour on the bottom
// pixel's; with `shades` instead the shade of the two pixels' light (space, light, medium, dark
// shade, full block; error-diffused). Braille: the dots where the light, error-diffused in linear
// light, asks for ink (light on a dark background, dark on a light one), in the mean colour of the
// pixels of its dots on the background.
CellArt symbolArt(PixelView picture, Symbols symbols, quint32 background, bool shades);

// The cells for a terminal: each row starts with its paper's and ink's SGR colours, changes them
// where a cell's differ, and ends with a reset (so that output cut after any row leaves the
// terminal's colours as they were) and "\n". ColourDepth::None: the symbols alone. UTF-8.
QByteArray terminalText(const CellArt& art, ColourDepth depth);

// The symbols as text rows, UTF-8, CR LF after each.
QByteArray textRowsOf(const CellArt& art);

} // namespace quill

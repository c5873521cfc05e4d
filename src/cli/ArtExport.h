#pragma once

#include "GridPlan.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace quill {

// The cells of one result, as the picture shows them: a character each and, for the colour
// model, a colour each.
struct ArtCells {
    int rows = 0;
    int columns = 0;
    QByteArray characters;        // Latin-1, rows x columns, row by row
    std::vector<quint32> colours; // premultiplied ARGB per cell; empty: every character black
    quint32 background = 0xFFFFFFFF;
    CellMetrics metrics; // the picture's cell size, which the web page copies
};

// The colour in which a cell's character shows on the background: a premultiplied colour
// composited over it, as the picture does.
quint32 shownColour(quint32 premultiplied, quint32 background);

// A character as the web page writes it: & < > " and everything outside printable ASCII as
// entities; control characters, which the picture draws as nothing, as a space.
QByteArray htmlCharacter(char character);

// A self-contained web page: the characters in a monospace font on the picture's background,
// each cell as wide and each row as high as in the picture; coloured cells in runs of one
// colour (a span each).
QByteArray htmlPage(const ArtCells& cells, const QString& title);

// The coloured cells for a 24-bit colour terminal: every row on the picture's background, one
// SGR colour sequence per run of cells of one colour, reset at the end of the row. Characters
// in UTF-8; control characters as a space.
QByteArray ansiText(const ArtCells& cells);

} // namespace quill

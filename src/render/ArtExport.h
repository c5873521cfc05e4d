#pragma once

#include "ArtGrid.h"
#include "CellArt.h" // shownColour

#include <QByteArray>
#include <QString>

namespace quill {


// A character as the web page writes it: & < > " and everything outside printable ASCII as
// entities; control characters, which the picture draws as nothing, as a space.
QByteArray htmlCharacter(char character);
// Text escaped the same way, characters from U+00A0 up as numeric references (HTML and SVG).
QByteArray htmlText(const QString& text);

// A self-contained web page of a measured grid: the characters in a monospace font on the
// picture's background, each cell as wide and each row as high as in the picture; a model with
// coloured cells writes them in runs of one colour (a span each).
QByteArray htmlPage(const ArtGrid& grid, const QString& title);

// A self-contained web page of cells in blocks or braille: each run of one ink and paper a span,
// in a monospace font whose cells are twice as high as wide.
QByteArray htmlCellsPage(const CellArt& art, const QString& title);

// The coloured cells for a 24-bit colour terminal: every row on the picture's background, one
// SGR colour sequence per run of cells of one colour, reset at the end of the row. Characters
// in UTF-8; control characters as a space.
QByteArray ansiText(const ArtGrid& grid);

} // namespace quill

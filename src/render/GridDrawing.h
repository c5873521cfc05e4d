#pragma once

#include "PhotoGrid.h"

#include <QImage>

namespace quill {

// The picture of a measured grid: the model's background, the logo's key pixels stamped into the
// top-left corner, then every cell's character in its colour, centred in the cell's 10 × 10 box
// (drawn through the glyph atlas, pixel for pixel as QPainter::drawText in the bold "Courier" at
// pixel size 8 draws it). A grid without cells gives a null picture. Throws std::invalid_argument
// for a grid composed without measuring its cells.
QImage drawGrid(const ArtGrid& grid, const QImage& logo);
// The same with the model's built-in logo.
QImage drawGrid(const ArtGrid& grid);

// drawGrid(grid)'s picture as a JPEG file's bytes (encodeJpeg's settings), drawn a band of rows
// at a time straight into the encoder instead of into one full-size picture. Throws as drawGrid
// does, and "Saving bitmap failed." when the encoder fails. A density above 0 (dots per inch)
// replaces the picture's own in the file.
QByteArray drawGridAsJpeg(const ArtGrid& grid, int dotsPerInch = 0);

// drawGrid(grid)'s picture as a PNG file's bytes (encodePng's), drawn a band of rows at a time
// into the PNG writer; a picture that turns out translucent is drawn whole for Qt's writer.
QByteArray drawGridAsPng(const ArtGrid& grid, int dotsPerInch = 0);

} // namespace quill

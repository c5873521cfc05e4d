#pragma once

#include "ArtGrid.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace quill {

// A self-contained SVG picture of a measured grid, drawn as the picture is: the model's
// background, the logo's stamped pixels as an embedded PNG, and every character as text at its
// cell's place, in the bold drawing font at the picture's size. One <text> element per row of
// cells; in the colour model one <tspan> per run of cells of one colour. The characters advance by
// exactly one cell (letter-spacing makes up the difference to the font's own advance). The font is
// named "Liberation Mono" and embedded in an @font-face rule, for readers that take it from there,
// with the outlines of the characters used only. `scale` sets the picture's width and height (its view box stays the cells' size).
QByteArray svgDocument(const ArtGrid& grid, const QString& title, int scale, const QImage& logo);
QByteArray svgDocument(const ArtGrid& grid, const QString& title, int scale = 1);

} // namespace quill

#pragma once

#include "ArtGrid.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace quill {

// A self-contained SVG picture of a measured grid, drawn as the picture is: the model's
// background, the logo's stamped pixels as an embedded PNG, and every character as text at its
// cell's place, in the bold drawing font at the picture's size. One <text> element per row of
// cells, whitespace kept on each; <tspan>s of at most eight cells (in the colour model of one
// colour) give every character its own x position, so that the art keeps its cells in any font
// the viewer substitutes. Readers that take a span's first position only (librsvg) place the
// others by the font's advance plus a letter spacing that makes Liberation Mono's advance one
// cell. The font is named "Liberation Mono" and embedded in an @font-face rule, for readers that
// take it from there, with the outlines of the characters used only. `scale` sets the picture's
// width and height (its view box stays the cells' size).
QByteArray svgDocument(const ArtGrid& grid, const QString& title, int scale, const QImage& logo);
QByteArray svgDocument(const ArtGrid& grid, const QString& title, int scale = 1);

} // namespace quill

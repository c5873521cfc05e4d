#pragma once

#include "ArtGrid.h"
#include "PrintOptions.h"

#include <QFont>
#include <QImage>
#include <QPointF>

namespace quill {

// The drawing font at `scale` times its pixel size (8 × scale).
QFont scaledDrawingFont(int scale);

// Where a character's pen starts inside its cell's box, at `scale` times the picture's size, as the
// picture has it: the box is 10 × scale pixels square and the glyph centred in it as
// QPainter::drawText centres one line (horizontally by its advance, vertically by the line's
// height, the baseline one ascent below the line's top); the raster engine then puts the baseline
// on the nearest whole pixel and the pen on the quarter pixel at or before it. Every drawing font
// character has the same advance, so one place serves all.
struct GlyphPlacement {
    int scale = 1;
    int boxSize = 10;
    int fontPixelSize = 8;
    double advance = 0;       // of every character as Qt lays it out (26.6 fixed point), in pixels
    double designAdvance = 0; // the font's own advance, unrounded, as other text renderers use it
    QPointF centredPen;       // the pen's start as the metrics centre it, relative to the box's corner
    QPointF pen;              // the same where the picture draws it (snapped as above)
};
GlyphPlacement glyphPlacement(int scale);

// The bundled drawing font's file (TrueType).
QByteArray drawingFontData();

// The logo as the picture of `grid` holds it: a transparent picture as large as the part of the
// logo that fits in the picture, holding exactly the pixels LogoStamp copies.
QImage stampedLogo(const ArtGrid& grid, const QImage& logo);

// stampedLogo as a layer for readers that draw it themselves and may smooth it while doing so:
// straight (not premultiplied) alpha, and the transparent pixels in the key's grey, so that
// smoothing blends only coverage and never darkens the logo's edges.
QImage logoLayer(const ArtGrid& grid, const QImage& logo);

// The colour a cell's character is written in by outputs that blend it themselves:
// un-premultiplied, its alpha giving the opacity.
QColor cellInk(quint32 premultiplied);

} // namespace quill

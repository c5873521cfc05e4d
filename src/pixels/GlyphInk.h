#pragma once

#include "CharacterRamp.h"

#include <QByteArray>
#include <array>
#include <vector>

namespace quill {

// How many sub-cells across and down a glyph's shape is told by.
inline constexpr int kShapeColumns = 2;
inline constexpr int kShapeRows = 3;
inline constexpr int kShapeParts = kShapeColumns * kShapeRows;

// What one character puts on the page when drawn, in linear light: "ink" is the darkness a
// character adds on white (1 - light), or for light ink on black the light it adds.
struct GlyphInk {
    char character = ' ';
    double ink = 0; // the mean ink of a page of this character alone, 0..1
    // The ink of the glyph's cell window in kShapeColumns x kShapeRows sub-cells, row by row,
    // scaled so that their mean is `ink` (the glyph's ink that reaches into neighbouring cells
    // is counted where the glyph is).
    std::array<double, kShapeParts> shape{};
};

// The characters of one ramp as the drawing font draws them, least ink first (ties in the
// ramp's order).
struct GlyphInkSet {
    std::vector<GlyphInk> glyphs;

    bool isEmpty() const { return glyphs.empty(); }
    // The most ink any of them has: a page of it counts as full ink.
    double densest() const;
    // The characters, least ink first.
    QByteArray characters() const;
};

// What ink (0 none .. 1 full) an 8-bit sRGB value asks for: the darkness of the value on white,
// or its light on black.
double inkWanted(quint8 value, bool lightOnDark);
// The value whose ink is `ink` (clamped), the inverse of inkWanted.
quint8 valueForInk(double ink, bool lightOnDark);

// The ramp ordered and spaced by ink: each value gets the character whose ink, relative to the
// densest, is nearest to the ink the value asks for, so that equal steps of light give equal
// steps of ink. An empty set gives a table of spaces.
RampTable inkRamp(const GlyphInkSet& set, bool lightOnDark);

// The mean ink of the kShapeColumns x kShapeRows sub-cells of a cellWidth x rowPitch window
// (`ink` row by row, `stride` apart), row by row: how a glyph's shape and the photo under a cell
// are compared.
std::array<double, kShapeParts> shapeOf(const float* ink, qsizetype stride, int cellWidth, int rowPitch);

} // namespace quill

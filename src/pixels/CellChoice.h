#pragma once

#include "ArtGrid.h"
#include "GlyphInk.h"

#include <QByteArray>
#include <vector>

namespace quill {

// The ink a picture asks for at each of its pixels, 0..1 (inkWanted of one channel).
struct InkField {
    int width = 0;
    int height = 0;
    std::vector<float> ink; // row by row

    const float* row(int y) const { return ink.data() + qsizetype(y) * width; }
};
InkField inkFieldOf(PixelView picture, Channel channel, bool lightOnDark);

// How each cell's character is chosen beyond the ramp's table.
struct CellChoice {
    // The ink a cell misses is passed on to the cells after it (Floyd–Steinberg, in linear light,
    // serpentine), so that areas get their ink on average.
    bool diffusion = false;
    // Each character is chosen by its glyph's shape as well as its ink (GlyphInk::shape) against
    // the picture under its cell, from a field of cellWidth x rowPitch pixels per cell.
    bool shape = false;
};

// The text model's ways to art that looks more like its photo; all off is the model itself.
struct FaithfulChoice {
    bool inkRamp = false; // the ramp's characters ordered and spaced by the ink they draw
    CellChoice cells;     // error diffusion, shape-aware choice
    bool keepProportions = false; // rows thinned to rows x cellWidth / rowPitch

    // True when the cells need the glyphs' measured ink.
    bool measuresInk() const { return inkRamp || cells.diffusion || cells.shape; }
    bool isOff() const { return !measuresInk() && !keepProportions; }
};

// The characters of a columns x rows grid, row by row. With choice.shape, `field` has
// cellWidth x rowPitch pixels per cell and the candidates are the set's characters; otherwise
// it has one pixel per cell and each cell gets ramp's character of the ink it asks for (plus,
// with diffusion, what the cells before it missed), its ink then taken from the set. The set's
// ink is counted relative to its densest character.
QByteArray chooseCharacters(const InkField& field, int columns, int rows, CellMetrics metrics, const GlyphInkSet& set,
                            const RampTable& ramp, CellChoice choice, bool lightOnDark);

} // namespace quill

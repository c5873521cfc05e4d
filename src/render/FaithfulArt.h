#pragma once

#include "ArtGrid.h"
#include "CellChoice.h"
#include "GlyphInk.h"

#include <QSize>

namespace quill {

// The converter's grid for a photo of `photoSize` (columns x rows): one cell per pixel of the
// photo reduced to fit limit x limit (as the model's grid), with keepProportions the rows thinned
// to round(rows x cellWidth / rowPitch), at least one.
QSize artGridSize(QSize photoSize, int sizeLimit, bool keepProportions, CellMetrics metrics);

// The text model's grid of exactly gridSize cells (columns x rows) for a lit, opaque photo: the
// photo is scaled onto the grid by area averaging, and each cell's character is chosen among
// options.ramp's characters as `choice` says (options.ramp itself when it measures no ink). With
// choice.cells.shape the photo is compared at cellWidth x rowPitch pixels per cell, the picture's
// own pixels. Ink is measured in the drawing font on the model's background (white on black with
// options.lightOnDark) unless `measured` gives it. The entry point for any view that wants the
// most faithful art at a size of its own; `metrics` must be given (cells 6 x 7 for the text
// model). Needs a QGuiApplication and the bundled fonts when ink is measured.
ArtGrid composeFaithfulGrid(PixelView litPhoto, QSize gridSize, const TextOnlyOptions& options,
                            const FaithfulChoice& choice, CellMetrics metrics, const GlyphInkSet* measured = nullptr);

// The glyph ink of options.ramp's characters as composeFaithfulGrid measures it.
GlyphInkSet measuredRampInk(const TextOnlyOptions& options, CellMetrics metrics);

} // namespace quill

#pragma once

// How much a drawing of characters looks like its photo, measured as the eye averages light, on
// Qt Gui alone: nothing here comes from the engine, so that tests and the fidelity benchmark can
// hold the engine to it. Both pictures are taken as luminance in linear light; the drawing's ink
// is counted relative to a page of its densest character (full ink), then both are blurred and
// compared with SSIM (Wang et al. 2004: 11 x 11 Gaussian window of sigma 1.5, C1 = 0.01²,
// C2 = 0.03²) at the blur's scale:
// - tone: a Gaussian blur of one cell (sigma = the cell's width across, its height down), sampled
//   once per cell;
// - structure: a blur of half a cell, sampled twice per cell each way.

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <vector>

namespace fidelity {

struct Light {
    int width = 0;
    int height = 0;
    std::vector<float> values; // 0 black .. 1 white, row by row
    float at(int x, int y) const { return values[size_t(y) * size_t(width) + size_t(x)]; }
};

// How characters are laid out: cell (row, column) has its top-left corner at
// (column x cell.width, row x cell.height); its character is drawn centred in a box of `box` at
// that corner (the box may be larger than the cell, the boxes then overlap).
struct Layout {
    QFont font;
    QSizeF cell;
    QSizeF box;
    bool lightOnDark = false; // white ink on black instead of black on white
};

// Text rows (one string per row) drawn with QPainter::drawText as `layout` says.
QImage drawRows(const QList<QByteArray>& rows, const Layout& layout);

// The mean ink of a page of `character` alone in `layout`: 1 - light on white, light on black.
double pageInk(char character, const Layout& layout);
// The most page ink among `characters`.
double densestInk(const QByteArray& characters, const Layout& layout);

// A drawing's light with its ink counted relative to `densest` (not clamped: a glyph's own
// pixels hold more ink than a page of it; the blur spreads them).
Light drawingLight(const QImage& drawing, double densest, bool lightOnDark);
// The photo's light (luminance, linear) area-averaged onto width x height pixels.
Light photoLight(const QImage& photo, int width, int height);

struct Scores {
    double tone = 0;
    double structure = 0;
};

// The drawing of a columns x rows grid in `layout` against the photo: the photo lies under the
// cells, moved by the box's offset from the cell (so that each cell's glyph stands on its part
// of the photo). `densest`: the page ink that counts as full.
Scores scoresOf(const QImage& drawing, const QImage& photo, int columns, int rows, const Layout& layout, double densest);

// SSIM of two pictures of one size (the mean over every window that fits).
double ssim(const Light& a, const Light& b);

} // namespace fidelity

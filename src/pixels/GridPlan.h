#pragma once

#include "Pixels.h"

#include <QSize>

namespace quill {

// Photos are reduced to fit this square before they become a grid of characters.
inline constexpr int kSizeLimit = 333;

// The working picture after the optional reduction, with what the reduction did to it.
struct WorkPicture {
    PixelImage picture;
    bool landscape = true; // of the photo as loaded: width >= height
    int band = 0;        // transparent rows (landscape) or columns (portrait) added on each side
    QSize photoSize;     // of the photo as loaded, upright, before any reduction
};

// How reduceToFit reduces a photo of `size`: whether it is reduced at all, the size it is scaled
// to, and the transparent bands that centre it in the limit x limit work picture.
struct Reduction {
    bool reduces = false;
    bool landscape = true;
    QSize scaled;
    int band = 0;
};
Reduction planReduction(QSize size, int limit = kSizeLimit);

// The work picture of a reduction: `scaled` (of reduction.scaled size) centred between the bands
// of a transparent limit x limit picture.
WorkPicture placeReduced(const PixelImage& scaled, const Reduction& reduction, int limit = kSizeLimit);

// Reduces a picture whose width or height exceeds `limit` onto a transparent limit x limit
// picture, scaled by area averaging so that its longer side is `limit`, centred with equal bands
// on both sides. A picture that fits is only copied.
//
// `fullSize`, when given, is the size of the photo that `photo` was decoded from at a reduced
// scale (a JPEG at a DCT scale): whether to reduce, which way the photo lies and the reduced size
// then follow from the full size, exactly as for the photo decoded in full, and only the pixels
// come from `photo`.
WorkPicture reduceToFit(PixelView photo, int limit = kSizeLimit, QSize fullSize = {});

struct CellMetrics {
    int cellWidth = 0;
    int rowPitch = 0;
};

struct GridPlan {
    int workWidth = 0;
    int workHeight = 0;
    bool landscape = true;
    int margin = 0;
    int firstRow = 0;
    int rowCount = 0;
    int firstColumn = 0;
    int columnCount = 0;
    int canvasWidth = 0;
    int canvasHeight = 0;

    bool isEmpty() const { return rowCount <= 0 || columnCount <= 0; }
};

// The cells to draw: every pixel of the work picture except the bands the reduction added.
// The margin is taken from those bands rather than from the pixels, so that a photo with
// transparent edges keeps its content; for opaque photos it is the first non-empty row of
// column 0 (landscape) or column of row 0 (portrait).
GridPlan planGrid(const WorkPicture& work, CellMetrics metrics);

} // namespace quill

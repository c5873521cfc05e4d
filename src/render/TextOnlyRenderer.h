#pragma once

#include "ArtGrid.h"
#include "LogoStamp.h"

#include <QByteArray>
#include <QImage>

namespace quill {

struct TextOnlyArt {
    RenderOutcome outcome = RenderOutcome::NoContent;
    GridPlan plan;
    QImage ArtBitmap;  // black ramp characters on white with the logo; null when nothing was drawn
    QByteArray ArtText; // one line per row of cells, each ended by CR LF; empty when nothing was drawn
};

// The text-only model's picture and text rows, both from one grid (composeTextOnlyGrid).
TextOnlyArt renderTextOnly(const QImage& litPhoto, const TextOnlyOptions& options = {},
                           const QImage& logo = textOnlyLogo());

// Text rows (each ended by CR LF) thinned for reading in an editor, whose characters are about
// `textAspect` times as wide as their lines are high: keeps round(rows x textAspect) rows, at
// least one, each the row at the middle of its share. A textAspect outside 0 < r < 1 keeps
// every row.
QByteArray sampleTextRows(const QByteArray& artText, double textAspect);

} // namespace quill

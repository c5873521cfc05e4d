#pragma once

#include "PhotoGrid.h"
#include "LogoStamp.h"
#include "TextSampling.h"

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
// The same from the photo already lit and reduced (litReducedToFit): no full-size photo is held.
TextOnlyArt renderTextOnly(const WorkPicture& litWork, const TextOnlyOptions& options,
                           const QImage& logo = textOnlyLogo());

} // namespace quill

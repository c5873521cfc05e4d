#pragma once

#include "PhotoGrid.h"
#include "ColourTextCursor.h"
#include "LogoStamp.h"

#include <QByteArray>
#include <QImage>

namespace quill {

struct ColourTextArt {
    RenderOutcome outcome = RenderOutcome::NoContent;
    GridPlan plan;
    QImage ArtBitmap; // null when nothing was drawn
};

// The colour-text model's picture: the grid of composeColourTextGrid, drawn on dark slate grey
// with `logo` stamped under the characters.
ColourTextArt renderColourText(const QImage& photo, const QByteArray& preparedText, int sizeLimit = kSizeLimit,
                               const QImage& logo = colourTextLogo());
// The same from the photo already reduced (loadReducedPicture): no full-size photo is held.
ColourTextArt renderColourText(const WorkPicture& work, const QByteArray& preparedText,
                               const QImage& logo = colourTextLogo());

} // namespace quill

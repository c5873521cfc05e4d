#pragma once

#include "GridRenderer.h"
#include "LogoStamp.h"

#include <QByteArray>
#include <QImage>

namespace quill {

struct ColourTextArt {
    RenderOutcome outcome = RenderOutcome::NoContent;
    GridPlan plan;
    QImage ArtBitmap; // null when nothing was drawn
};

// The colour-text model: the prepared 8-bit text runs through the cells in reading order, each
// character in the colour of its pixel, on dark slate grey. The last character of a row starts
// the next row again, unless it is a single space.
ColourTextArt renderColourText(const QImage& photo, const QByteArray& preparedText, int sizeLimit = kSizeLimit,
                               const QImage& logo = colourTextLogo());

} // namespace quill

#pragma once

#include "ArtGrid.h"

#include <QImage>

namespace quill {

// `model`'s cell size measured in the bundled measuring font, so that its grids can be drawn.
// Needs a QGuiApplication.
CellMetrics measuredCells(const ArtModel& model);

// The work picture of a photo held as a QImage (any format): reduceToFit of its pixels.
WorkPicture workPictureOf(const QImage& photo, int sizeLimit = kSizeLimit);

// The grids of a photo held as a QImage (any format), measured for drawing: how the screens and
// the drawing code compose them. Need a QGuiApplication.
ArtGrid composeColourTextGrid(const QImage& photo, const QByteArray& preparedText, int sizeLimit = kSizeLimit);
ArtGrid composeTextOnlyGrid(const QImage& litPhoto, const TextOnlyOptions& options = {}, int sizeLimit = kSizeLimit);

} // namespace quill

#pragma once

#include "ArtGrid.h"

#include <QImage>

namespace quill {

// A request for `model`'s grid with the cell size measured in the bundled measuring font, so that
// the grid can be drawn. Needs a QGuiApplication.
GridRequest measuredGridRequest(const ArtModel& model, int sizeLimit = kSizeLimit, QSize fullSize = {});

// The grids of a photo held as a QImage (any format), measured for drawing: how the screens and
// the drawing code compose them. Need a QGuiApplication.
ArtGrid composeColourTextGrid(const QImage& photo, const QByteArray& preparedText, int sizeLimit = kSizeLimit);
ArtGrid composeTextOnlyGrid(const QImage& litPhoto, const TextOnlyOptions& options = {}, int sizeLimit = kSizeLimit);

} // namespace quill

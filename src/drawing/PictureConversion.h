#pragma once

#include "ArtGrid.h"
#include "PictureEngine.h"

namespace quill {

// The grid of one photo of any format the loader reads, as the options make it (its cells measured
// when options.needsFonts(), which needs a QGuiApplication). Throws quill::Error with the loader's
// message when the photo cannot be read, and when the photo leaves nothing to draw.
ArtGrid convertToGrid(const QString& photo, const ConversionOptions& options);

// The picture engine of this library: converts to every output, from photos of every format.
PictureEngine& drawingEngine();

} // namespace quill

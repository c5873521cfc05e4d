#pragma once

#include "ArtGrid.h"
#include "GridPlan.h"
#include "PictureEngine.h"

namespace quill {

// The grid of one photo of any format the loader reads, as the options make it (its cells measured
// when options.needsFonts(), which needs a QGuiApplication). Throws quill::Error with the loader's
// message when the photo cannot be read, and when the photo leaves nothing to draw.
ArtGrid convertToGrid(const QString& photo, const ConversionOptions& options);

// The photo decoded, lit (text model) and reduced for the options, of any format the loader reads.
WorkPicture workPictureFor(const QString& photo, const ConversionOptions& options);

// The cell size of the options' model when its outputs need it measured, else none.
CellMetrics cellMetricsFor(const ConversionOptions& options);

// The outputs made of text: they take --size and --symbols, the pictures do not.
bool isTextOutput(OutputKind kind);

// The picture engine of this library: converts to every output, from photos of every format.
PictureEngine& drawingEngine();

} // namespace quill

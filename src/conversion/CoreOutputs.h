#pragma once

#include "ArtGrid.h"
#include "ConversionOptions.h"
#include "Outputs.h"

#include <QByteArray>

namespace quill {

// The bytes of an output the engine's core makes (the table's OutputMaker::Core) from a photo's
// grid, which need not be measured. The converter's own path and the drawing module both write
// these outputs here, so they cannot differ. Throws std::invalid_argument for an output only the
// drawing module makes.
// `symbols`, when given, are the text outputs' cells (symbolArtForOptions), drawn instead of the grid's.
QByteArray coreOutput(OutputKind kind, const ArtGrid& grid, const ConversionOptions& options,
                      const CellArt* symbols = nullptr);

} // namespace quill

/*
 * Makes text rows and ANSI text without drawing, taking the cells from `symbols` when the caller
 * passes them and from the grid otherwise; any other kind throws.
 */
#include "CoreOutputs.h"

#include "TextSampling.h"

#include <stdexcept>

namespace quill {

QByteArray coreOutput(OutputKind kind, const ArtGrid& grid, const ConversionOptions& options, const CellArt* symbols)
{
    switch (kind) {
    case OutputKind::Text:
        return symbols != nullptr ? textRowsOf(*symbols) : sampleTextRows(grid.textRows(), options.textAspect);
    case OutputKind::Ansi: return terminalText(symbols != nullptr ? *symbols : cellArtOf(grid), options.colours);
    default: break;
    }
    throw std::invalid_argument("coreOutput: only the drawing module makes this output");
}

} // namespace quill

#include "CoreOutputs.h"

#include "TextSampling.h"

#include <stdexcept>

namespace quill {

QByteArray coreOutput(OutputKind kind, const ArtGrid& grid, const ConversionOptions& options)
{
    switch (kind) {
    case OutputKind::Text: return sampleTextRows(grid.textRows(), options.textAspect);
    default: break;
    }
    throw std::invalid_argument("coreOutput: only the drawing module makes this output");
}

} // namespace quill

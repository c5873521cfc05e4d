#include "ConversionPlan.h"

#include "Error.h"
#include "JpegFile.h"
#include "TextPreparation.h"

#include <algorithm>

namespace quill {
namespace {

// Twice rather than once: it halves the distance from the full decode for about a sixth more time
// (bench/fidelity-bench.sh).
constexpr int kReducedDecodeOversampling = 2;

} // namespace

TextOnlyOptions textOnlyOptionsFor(const ConversionOptions& options)
{
    TextOnlyOptions textOptions;
    textOptions.channel = options.channel;
    if (!options.ramp.isEmpty())
        textOptions.ramp = evenRamp(options.ramp);
    if (options.invert) {
        // The darkest character for the lightest value: light ink on black.
        std::reverse(textOptions.ramp.begin(), textOptions.ramp.end());
        textOptions.lightOnDark = true;
    }
    textOptions.colouredCells = options.colourCells;
    return textOptions;
}

ArtGrid requireCells(ArtGrid grid, const QString& photoName)
{
    if (!grid.hasCells())
        throw Error(QStringLiteral("%1: the photo has nothing to draw.").arg(photoName));
    return grid;
}

LoadOptions loadOptionsFor(const ConversionOptions& options)
{
    LoadOptions load;
    if (!options.exact)
        load.reduceForTarget = kReducedDecodeOversampling * options.width;
    load.explainTooLarge = true; // the converter says when a picture is over the budget
    load.byteBudget = std::min(load.byteBudget, options.decodeBudget);
    load.memory = options.decodeMemory;
    return load;
}

ArtGrid gridForOptions(const QString& photoName, const WorkPicture& work, const ConversionOptions& options,
                       CellMetrics metrics)
{
    return requireCells(options.model == Model::Text
                            ? composeTextOnlyGrid(work, textOnlyOptionsFor(options), metrics)
                            : composeColourTextGrid(work, prepareText(options.memoText()), metrics),
                        photoName);
}

std::optional<int> addedLight(const ConversionOptions& options)
{
    if (options.model != Model::Text)
        return std::nullopt; // the colour model keeps the photo's pixels, transparency included
    return options.light;
}

WorkPicture workPictureOfJpeg(const QString& photo, const ConversionOptions& options)
{
    return loadLitReducedJpegFile(photo, loadOptionsFor(options), addedLight(options), options.width);
}

bool convertsWithoutDrawing(const QString& photo, const ConversionOptions& options)
{
    if (options.model != Model::Text || !hasJpegExtension(photo) || !options.faithful.isOff())
        return false;
    for (const OutputKind kind : options.outputs)
        if (outputFormat(kind).maker != OutputMaker::Core)
            return false;
    return true;
}

} // namespace quill

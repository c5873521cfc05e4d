#include "Conversion.h"

#include "Error.h"
#include "JpegFile.h"
#include "LightRows.h"
#include "TextPreparation.h"
#include "TextSampling.h"

namespace quill {
namespace {

// Twice rather than once: it halves the distance from the full decode for about a sixth more time
// (bench/fidelity-bench.sh).
constexpr int kReducedDecodeOversampling = 2;

} // namespace

LoadOptions loadOptionsFor(const ConverterOptions& options)
{
    LoadOptions load;
    if (!options.exact)
        load.reduceForTarget = kReducedDecodeOversampling * options.width;
    return load;
}

QSize fullSizeOf(const QString& photo, QSize decoded)
{
    if (!hasJpegExtension(photo))
        return {};
    const QSize size = uprightJpegFileSize(photo);
    // A DCT scale only ever makes the picture smaller; anything else is no reduced decode.
    if (size.width() < decoded.width() || size.height() < decoded.height() || size == decoded)
        return {};
    return size;
}

ArtGrid gridForOptions(const QString& photoName, PixelView photo, const ConverterOptions& options,
                       const GridRequest& request)
{
    ArtGrid grid;
    if (options.model == Model::Text) {
        TextOnlyOptions textOptions;
        textOptions.channel = options.channel;
        if (!options.ramp.isEmpty())
            textOptions.ramp = evenRamp(options.ramp);
        grid = composeTextOnlyGrid(photo, textOptions, request);
    } else {
        grid = composeColourTextGrid(photo, prepareText(options.memoText()), request);
    }
    if (!grid.hasCells())
        throw Error(QStringLiteral("%1: the photo has nothing to draw.").arg(photoName));
    return grid;
}

bool convertsWithoutDrawing(const QString& photo, const ConverterOptions& options)
{
    return options.model == Model::Text && options.wants(OutputKind::Text) && !options.needsFonts()
           && !options.wants(OutputKind::Ansi) && hasJpegExtension(photo);
}

ConvertedPhoto convertPhoto(const QString& photo, const ConverterOptions& options)
{
    if (!convertsWithoutDrawing(photo, options))
        return pictureEngine().convertPhoto(photo, options);

    PixelImage picture = loadJpegFile(photo, loadOptionsFor(options));
    const QSize fullSize = options.exact ? QSize() : fullSizeOf(photo, picture.size());
    lightInPlace(picture, options.light);
    const ArtGrid grid = gridForOptions(photo, picture.view(), options, {options.width, {}, fullSize});
    ConvertedPhoto converted;
    converted.text = sampleTextRows(grid.textRows(), options.textAspect);
    return converted;
}

} // namespace quill

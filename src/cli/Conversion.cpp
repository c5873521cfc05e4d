#include "Conversion.h"

#include "Error.h"
#include "JpegFile.h"
#include "PhotoFile.h"
#include "TextPreparation.h"
#include "TextSampling.h"
#include "WorkingMemory.h"

namespace quill {
namespace {

// Twice rather than once: it halves the distance from the full decode for about a sixth more time
// (bench/fidelity-bench.sh).
constexpr int kReducedDecodeOversampling = 2;

TextOnlyOptions textOptionsFor(const ConverterOptions& options)
{
    TextOnlyOptions textOptions;
    textOptions.channel = options.channel;
    if (!options.ramp.isEmpty())
        textOptions.ramp = evenRamp(options.ramp);
    return textOptions;
}

ArtGrid withCells(ArtGrid grid, const QString& photoName)
{
    if (!grid.hasCells())
        throw Error(QStringLiteral("%1: the photo has nothing to draw.").arg(photoName));
    return grid;
}

} // namespace

LoadOptions loadOptionsFor(const ConverterOptions& options)
{
    LoadOptions load;
    if (!options.exact)
        load.reduceForTarget = kReducedDecodeOversampling * options.width;
    load.explainTooLarge = true;
    return load;
}

ArtGrid gridForOptions(const QString& photoName, const WorkPicture& work, const ConverterOptions& options,
                       CellMetrics metrics)
{
    return withCells(options.model == Model::Text
                         ? composeTextOnlyGrid(work, textOptionsFor(options), metrics)
                         : composeColourTextGrid(work, prepareText(options.memoText()), metrics),
                     photoName);
}

WorkPicture workPictureOfJpeg(const QString& photo, const ConverterOptions& options)
{
    // The colour model adds no light; light 0 leaves a JPEG's opaque pixels as they are.
    const int light = options.model == Model::Text ? options.light : 0;
    return loadLitReducedJpegFile(photo, loadOptionsFor(options), light, options.width);
}

bool convertsWithoutDrawing(const QString& photo, const ConverterOptions& options)
{
    return options.model == Model::Text && options.wants(OutputKind::Text) && !options.needsFonts()
           && !options.wants(OutputKind::Ansi) && hasJpegExtension(photo);
}

ConvertedPhoto convertPhoto(const QString& photo, const ConverterOptions& options)
{
    // A FIFO, a device or a socket is refused before anything opens it.
    if (hasDecoderFor(photo))
        requirePhotoFile(photo);
    if (!convertsWithoutDrawing(photo, options)) {
        if (options.wants(OutputKind::Jpeg) || options.wants(OutputKind::Png))
            prepareHeapForPictures();
        return pictureEngine().convertPhoto(photo, options);
    }

    const ArtGrid grid = gridForOptions(photo, workPictureOfJpeg(photo, options), options);
    ConvertedPhoto converted;
    converted.text = sampleTextRows(grid.textRows(), options.textAspect);
    return converted;
}

} // namespace quill

#include "ConversionPlan.h"

#include "AreaScaling.h"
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

namespace {

// The work picture without the bands of its reduction.
PixelView contentOf(const WorkPicture& work)
{
    const GridPlan plan = planGrid(work, {});
    PixelView view = work.picture.view();
    if (plan.isEmpty())
        return {};
    view.pixels = view.row(plan.firstRow) + plan.firstColumn;
    view.width = plan.columnCount;
    view.height = plan.rowCount;
    return view;
}

// The cells the text outputs fill: options.textCells, or as many as the content has pixels across.
QSize textCellsFor(QSize content, const ConversionOptions& options)
{
    if (options.fitsText())
        return fittedCells(content, options.textCells, options.cellAspect);
    const QSize per = pixelsPerCell(options.symbols);
    return fittedCells(content, {std::max(1, content.width() / per.width()), 0}, options.cellAspect);
}

} // namespace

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

ArtGrid textGridForOptions(const QString& photoName, const WorkPicture& work, const ConversionOptions& options,
                           CellMetrics metrics)
{
    const PixelView content = contentOf(work);
    if (!options.fitsText() || content.isEmpty())
        return gridForOptions(photoName, work, options, metrics);
    const QSize cells = textCellsFor(content.size(), options);
    WorkPicture fitted;
    fitted.picture = areaScaled(content, cells.width(), cells.height());
    fitted.landscape = cells.width() >= cells.height();
    fitted.photoSize = work.photoSize;
    return gridForOptions(photoName, fitted, options, metrics);
}

std::optional<CellArt> symbolArtForOptions(const WorkPicture& work, const ConversionOptions& options,
                                           quint32 background)
{
    const PixelView content = contentOf(work);
    if (options.symbols == Symbols::Ascii || content.isEmpty())
        return std::nullopt;
    const QSize cells = textCellsFor(content.size(), options);
    const QSize per = pixelsPerCell(options.symbols);
    const PixelImage picture = areaScaled(content, cells.width() * per.width(), cells.height() * per.height());
    const bool colours = options.colours != ColourDepth::None;
    // Coloured braille is drawn on black, its dots lit where the photo is light, so that the dots'
    // colours are not paled by white paper between them.
    const quint32 paper = colours && options.symbols == Symbols::Braille ? 0xFF000000u : background;
    return symbolArt(picture.view(), options.symbols, paper, !colours);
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

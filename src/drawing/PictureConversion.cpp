/*
 * Turns one photo into the requested outputs by building a grid of cells and handing it to
 * OutputWriters. convertPhoto may run two passes: one grid for the outputs that share the
 * pictures' cells, and a second for the text outputs when the options give those cells of their
 * own. A grid comes either from the faithful path, which loads the photo at full size, or from a
 * reduced work picture. Cell metrics are settled before the grid, since both paths take them.
 */
#include "PictureConversion.h"

#include "ConversionPlan.h"
#include "FaithfulArt.h"
#include "Fonts.h"
#include "LightPass.h"
#include "OutputWriters.h"
#include "PhotoGrid.h"
#include "PictureLoader.h"
#include "ReducedPicture.h"
#include "PixelBridge.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace quill {
namespace {

bool isFaithful(const ConversionOptions& options)
{
    return options.model == Model::Text && !options.faithful.isOff();
}

// The text model's faithful grid: the photo decoded in full and lit, then scaled onto the grid
// (one step, at the picture's own pixels when the glyphs' shapes are compared); `fitted`: the grid
// of the text outputs fitted into options.textCells.
ArtGrid faithfulGrid(const QString& photo, const ConversionOptions& options, CellMetrics metrics, bool fitted)
{
    LoadOptions load = loadOptionsFor(options);
    // Clearing the target stops the loader from shrinking the picture, so fittedCells and
    // artGridSize see its full size.
    load.reduceForTarget = 0;
    QImage picture = asPremultiplied(loadPicture(photo, load));
    lightInPlace(picture, options.light);
    const QSize gridSize = fitted ? fittedCells(picture.size(), options.textCells, options.cellAspect)
                                  : artGridSize(picture.size(), options.width, options.faithful.keepProportions, metrics);
    return requireCells(composeFaithfulGrid(viewOf(picture), gridSize, textOnlyOptionsFor(options), options.faithful,
                                            metrics),
                        photo);
}

class DrawingEngine final : public PictureEngine {
public:
    std::unique_ptr<QCoreApplication> makeGuiApplication(int& argc, char** argv) override
    {
        // QGuiApplication reads this variable while it is constructed, so it has to be set before.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    // The quill:: prefix reaches the free function; without it the method would call itself.
    void prepareLoading() override { quill::prepareLoading(); }
    void registerBundledFonts() override { quill::registerBundledFonts(); }
    ConvertedPhoto convertPhoto(const QString& photo, const ConversionOptions& options) override
    {
        const QString name = QFileInfo(photo).fileName();
        ConvertedPhoto converted;
        // Text outputs with cells of their own are made apart from the pictures' grid.
        bool picturesWanted = false;
        // For png and html with own text cells, png sets the flag and html waits for the second
        // pass; with html alone the first grid is never built.
        for (const OutputKind kind : options.outputs)
            picturesWanted |= !(options.hasOwnTextCells() && isTextOutput(kind));
        if (picturesWanted) {
            const ArtGrid grid = convertToGrid(photo, options);
            // The writers keep references to the grid and the options, so both must outlive them.
            OutputWriters writers(grid, name, options);
            converted.setPhotoSize(grid.photoSize);
            for (const OutputKind kind : options.outputs)
                if (!(options.hasOwnTextCells() && isTextOutput(kind)))
                    converted.setOutput(kind, writers.write(kind));
        }
        if (options.hasOwnTextCells()) {
            const CellMetrics metrics = cellMetricsFor(options);
            ArtGrid grid;
            std::optional<CellArt> symbols;
            // Here the faithful grid itself holds the text cells, so `symbols` stays empty and the
            // writers draw from the grid.
            if (isFaithful(options) && options.symbols == Symbols::Ascii) {
                grid = faithfulGrid(photo, options, metrics, true);
            } else {
                const WorkPicture work = workPictureFor(photo, options);
                grid = textGridForOptions(photo, work, options, metrics);
                // Needs the finished grid for its background, so the grid has to be made first.
                symbols = symbolArtForOptions(work, options, grid.background());
            }
            OutputWriters writers(grid, name, options, symbols ? &*symbols : nullptr);
            converted.setPhotoSize(grid.photoSize);
            for (const OutputKind kind : options.outputs)
                if (isTextOutput(kind))
                    converted.setOutput(kind, writers.write(kind));
        }
        return converted;
    }
};

} // namespace

bool isTextOutput(OutputKind kind)
{
    return kind == OutputKind::Text || kind == OutputKind::Ansi || kind == OutputKind::Html;
}

CellMetrics cellMetricsFor(const ConversionOptions& options)
{
    const ArtModel& model = options.model == Model::Text ? kTextOnlyModel : kColourTextModel; // for its cell size
    return options.needsFonts() ? measuredCells(model) : CellMetrics{};
}

WorkPicture workPictureFor(const QString& photo, const ConversionOptions& options)
{
    if (hasJpegExtension(photo))
        return workPictureOfJpeg(photo, options);
    return loadLitReducedPicture(photo, loadOptionsFor(options), addedLight(options), options.width);
}

ArtGrid convertToGrid(const QString& photo, const ConversionOptions& options)
{
    const CellMetrics metrics = cellMetricsFor(options);
    if (isFaithful(options))
        return faithfulGrid(photo, options, metrics, false);
    return gridForOptions(photo, workPictureFor(photo, options), options, metrics);
}

PictureEngine& drawingEngine()
{
    // Built on the first call and shared by later ones; callers must not delete it, even through
    // the pointer that quillmarkPictureEngine returns.
    static DrawingEngine engine;
    return engine;
}

} // namespace quill

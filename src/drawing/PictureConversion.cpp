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

class DrawingEngine final : public PictureEngine {
public:
    std::unique_ptr<QCoreApplication> makeGuiApplication(int& argc, char** argv) override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    void prepareLoading() override { quill::prepareLoading(); }
    void registerBundledFonts() override { quill::registerBundledFonts(); }
    ConvertedPhoto convertPhoto(const QString& photo, const ConversionOptions& options) override
    {
        const ArtGrid grid = convertToGrid(photo, options);
        OutputWriters writers(grid, QFileInfo(photo).fileName(), options);
        ConvertedPhoto converted;
        converted.setPhotoSize(grid.photoSize);
        for (const OutputKind kind : options.outputs)
            converted.setOutput(kind, writers.write(kind));
        return converted;
    }
};

// The text model's faithful grid: the photo decoded in full and lit, then scaled onto the grid
// (one step, at the picture's own pixels when the glyphs' shapes are compared).
ArtGrid faithfulGrid(const QString& photo, const ConversionOptions& options, CellMetrics metrics)
{
    LoadOptions load = loadOptionsFor(options);
    load.reduceForTarget = 0;
    QImage picture = asPremultiplied(loadPicture(photo, load));
    lightInPlace(picture, options.light);
    const QSize gridSize = artGridSize(picture.size(), options.width, options.faithful.keepProportions, metrics);
    return requireCells(composeFaithfulGrid(viewOf(picture), gridSize, textOnlyOptionsFor(options), options.faithful,
                                            metrics),
                        photo);
}

} // namespace

ArtGrid convertToGrid(const QString& photo, const ConversionOptions& options)
{
    const ArtModel& model = options.model == Model::Text ? kTextOnlyModel : kColourTextModel; // for its cell size
    const CellMetrics metrics = options.needsFonts() ? measuredCells(model) : CellMetrics{};
    if (options.model == Model::Text && !options.faithful.isOff())
        return faithfulGrid(photo, options, metrics);
    if (hasJpegExtension(photo))
        return gridForOptions(photo, workPictureOfJpeg(photo, options), options, metrics);
    return gridForOptions(photo, loadLitReducedPicture(photo, loadOptionsFor(options), addedLight(options), options.width),
                          options, metrics);
}

PictureEngine& drawingEngine()
{
    static DrawingEngine engine;
    return engine;
}

} // namespace quill

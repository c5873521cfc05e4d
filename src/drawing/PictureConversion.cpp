#include "PictureConversion.h"

#include "ConversionPlan.h"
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
        const QString name = QFileInfo(photo).fileName();
        ConvertedPhoto converted;
        // Text outputs with cells of their own are made apart from the pictures' grid.
        bool picturesWanted = false;
        for (const OutputKind kind : options.outputs)
            picturesWanted |= !(options.hasOwnTextCells() && isTextOutput(kind));
        if (picturesWanted) {
            const ArtGrid grid = convertToGrid(photo, options);
            OutputWriters writers(grid, name, options);
            converted.setPhotoSize(grid.photoSize);
            for (const OutputKind kind : options.outputs)
                if (!(options.hasOwnTextCells() && isTextOutput(kind)))
                    converted.setOutput(kind, writers.write(kind));
        }
        if (options.hasOwnTextCells()) {
            const WorkPicture work = workPictureFor(photo, options);
            const ArtGrid grid = textGridForOptions(photo, work, options, cellMetricsFor(options));
            const std::optional<CellArt> symbols = symbolArtForOptions(work, options, grid.background());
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
    return gridForOptions(photo, workPictureFor(photo, options), options, cellMetricsFor(options));
}

PictureEngine& drawingEngine()
{
    static DrawingEngine engine;
    return engine;
}

} // namespace quill

#include "PictureConversion.h"

#include "ArtExport.h"
#include "Conversion.h"
#include "Fonts.h"
#include "GridDrawing.h"
#include "LightPass.h"
#include "PdfExport.h"
#include "PhotoGrid.h"
#include "PictureCodec.h"
#include "PictureLoader.h"
#include "ReducedPicture.h"
#include "PixelBridge.h"
#include "ScaledDrawing.h"
#include "SvgExport.h"
#include "TextSampling.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace quill {
namespace {

ConvertedPhoto drawnOutputs(const QString& photo, const ConverterOptions& options)
{
    const ArtGrid grid = convertToGrid(photo, options);

    ConvertedPhoto converted;
    // At scale 1 a JPEG alone is drawn band by band into the encoder, with no full-size picture.
    if (options.wants(OutputKind::Jpeg) && !options.wants(OutputKind::Png) && options.scale == 1) {
        converted.jpeg = drawGridAsJpeg(grid);
    } else if (options.wants(OutputKind::Jpeg) || options.wants(OutputKind::Png)) {
        const QImage art = drawScaledGrid(grid, options.scale);
        if (options.wants(OutputKind::Jpeg))
            converted.jpeg = encodeJpeg(art);
        if (options.wants(OutputKind::Png))
            converted.png = encodePng(art);
    }
    if (options.wants(OutputKind::Text))
        converted.text = sampleTextRows(grid.textRows(), options.textAspect);
    if (options.wants(OutputKind::Html))
        converted.html = htmlPage(grid, QFileInfo(photo).fileName());
    if (options.wants(OutputKind::Ansi))
        converted.ansi = ansiText(grid);
    if (options.wants(OutputKind::Svg))
        converted.svg = svgDocument(grid, QFileInfo(photo).fileName(), options.scale);
    if (options.wants(OutputKind::Pdf))
        converted.pdf = pdfDocument(grid, QFileInfo(photo).fileName(), options.paper, options.scale);
    return converted;
}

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
    ConvertedPhoto convertPhoto(const QString& photo, const ConverterOptions& options) override
    {
        return drawnOutputs(photo, options);
    }
};

} // namespace

ArtGrid convertToGrid(const QString& photo, const ConverterOptions& options)
{
    const ArtModel& model = options.model == Model::Text ? kTextOnlyModel : kColourTextModel;
    const CellMetrics metrics = options.needsFonts() ? measuredCells(model) : CellMetrics{};
    if (hasJpegExtension(photo))
        return gridForOptions(photo, workPictureOfJpeg(photo, options), options, metrics);
    // The colour model adds no light (and keeps transparency).
    const std::optional<int> light = options.model == Model::Text ? std::optional<int>(options.light) : std::nullopt;
    return gridForOptions(photo, loadLitReducedPicture(photo, loadOptionsFor(options), light, options.width), options,
                          metrics);
}

PictureEngine& drawingEngine()
{
    static DrawingEngine engine;
    return engine;
}

} // namespace quill

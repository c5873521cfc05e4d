#include "Conversion.h"

#include "ArtExport.h"
#include "ArtGrid.h"
#include "Error.h"
#include "GridDrawing.h"
#include "JpegDecoder.h"
#include "LightPass.h"
#include "PdfExport.h"
#include "PhotoGrid.h"
#include "PictureCodec.h"
#include "PictureLoader.h"
#include "PixelBridge.h"
#include "ScaledDrawing.h"
#include "SvgExport.h"
#include "TextOnlyRenderer.h"
#include "TextPreparation.h"

#include <QFileInfo>
#include <QFile>

namespace quill {
namespace {

constexpr int kReducedDecodeOversampling = 2;

ArtGrid textModelGrid(QImage photo, const ConverterOptions& options, const GridRequest& request)
{
    lightInPlace(photo, options.light);
    TextOnlyOptions textOptions;
    textOptions.channel = options.channel;
    if (!options.ramp.isEmpty())
        textOptions.ramp = evenRamp(options.ramp);
    return composeTextOnlyGrid(viewOf(photo), textOptions, request);
}

ArtGrid colourModelGrid(const QImage& photo, const ConverterOptions& options, const GridRequest& request)
{
    const QImage pixels = asPremultiplied(photo);
    return composeColourTextGrid(viewOf(pixels), prepareText(options.memoText()), request);
}

// The upright size of the photo decoded in full, from the file's header, when `decoded` is a JPEG
// delivered at a reduced DCT scale; otherwise an empty size (the decoded picture is the photo).
QSize fullSizeOf(const QString& photo, const QImage& decoded)
{
    const QString suffix = QFileInfo(photo).suffix().toLower();
    if (suffix != u"jpg" && suffix != u"jpeg")
        return {};
    QFile file(photo);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QSize size = uprightJpegSize(file);
    // A DCT scale only ever makes the picture smaller; anything else is no reduced decode.
    if (size.width() < decoded.width() || size.height() < decoded.height() || size == decoded.size())
        return {};
    return size;
}

} // namespace

const QByteArray& ConvertedPhoto::output(OutputKind kind) const
{
    switch (kind) {
    case OutputKind::Jpeg: return jpeg;
    case OutputKind::Png: return png;
    case OutputKind::Text: return text;
    case OutputKind::Html: return html;
    case OutputKind::Ansi: return ansi;
    case OutputKind::Svg: return svg;
    case OutputKind::Pdf: return pdf;
    }
    return jpeg;
}

ArtGrid convertToGrid(const QString& photo, const ConverterOptions& options)
{
    LoadOptions load;
    // By default a JPEG is decoded at the smallest DCT scale that covers twice the target, and
    // the grid's one area-averaging step does the rest. Twice rather than once: it halves the
    // distance from the full decode for about a sixth more time (bench/fidelity-bench.sh).
    // --exact decodes in full and lights the full picture, as the desktop program does.
    if (!options.exact)
        load.reduceForTarget = kReducedDecodeOversampling * options.width;
    QImage picture = loadPicture(photo, load);

    // Pictures and the web page need the cell size, which needs the bundled fonts.
    const QSize fullSize = options.exact ? QSize() : fullSizeOf(photo, picture);
    const ArtModel& model = options.model == Model::Text ? kTextOnlyModel : kColourTextModel;
    const GridRequest request = options.needsFonts() ? measuredGridRequest(model, options.width, fullSize)
                                                     : GridRequest{options.width, {}, fullSize};
    ArtGrid grid = options.model == Model::Text ? textModelGrid(std::move(picture), options, request)
                                                : colourModelGrid(picture, options, request);
    if (!grid.hasCells())
        throw Error(QStringLiteral("%1: the photo has nothing to draw.").arg(photo));
    return grid;
}

ConvertedPhoto convertPhoto(const QString& photo, const ConverterOptions& options)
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

} // namespace quill

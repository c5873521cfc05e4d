#include "Conversion.h"

#include "ArtExport.h"
#include "ArtGrid.h"
#include "Error.h"
#include "GridDrawing.h"
#include "LightPass.h"
#include "PictureCodec.h"
#include "PictureLoader.h"
#include "TextOnlyRenderer.h"
#include "TextPreparation.h"

#include <QFileInfo>

namespace quill {
namespace {

ArtGrid textModelGrid(const QImage& photo, const ConverterOptions& options, const GridRequest& request)
{
    QImage lit;
    ApplyLight(photo, lit, options.light);
    TextOnlyOptions textOptions;
    textOptions.channel = options.channel;
    if (!options.ramp.isEmpty())
        textOptions.ramp = evenRamp(options.ramp);
    return composeTextOnlyGrid(lit, textOptions, request);
}

ArtGrid colourModelGrid(const QImage& photo, const ConverterOptions& options, const GridRequest& request)
{
    // The memo upper-cases what the user types; the converter does the same to the given text.
    const QString memoText = options.text ? options.text->toUpper() : defaultPassage();
    const QByteArray prepared =
        prepareText(memoText.isEmpty() ? QString::fromLatin1(kColourTextModel.emptyMemoText) : memoText);
    return composeColourTextGrid(photo, prepared, request);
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
    }
    return jpeg;
}

ConvertedPhoto convertPhoto(const QString& photo, const ConverterOptions& options)
{
    LoadOptions load;
    load.reduceForTarget = options.width; // only the reduced photo is ever read
    const QImage picture = loadPicture(photo, load);

    // Pictures and the web page need the cell size, which needs the bundled fonts.
    const GridRequest request{options.width, options.needsFonts()};
    const ArtGrid grid = options.model == Model::Text ? textModelGrid(picture, options, request)
                                                      : colourModelGrid(picture, options, request);
    if (!grid.hasCells())
        throw Error(QStringLiteral("%1: the photo has nothing to draw.").arg(photo));

    ConvertedPhoto converted;
    if (options.wants(OutputKind::Jpeg) || options.wants(OutputKind::Png)) {
        const QImage art = drawGrid(grid);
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
    return converted;
}

} // namespace quill

#include "Conversion.h"

#include "ArtExport.h"
#include "ColourTextRenderer.h"
#include "Error.h"
#include "Fonts.h"
#include "LightPass.h"
#include "PictureCodec.h"
#include "PictureLoader.h"
#include "TextPreparation.h"

#include <QFileInfo>

namespace quill {
namespace {

Error nothingToDraw(const QString& photo)
{
    return Error(QStringLiteral("%1: the photo has nothing to draw.").arg(photo));
}

void encodePictures(ConvertedPhoto& converted, const QImage& art, const ConverterOptions& options)
{
    if (options.wants(OutputKind::Jpeg))
        converted.jpeg = encodeJpeg(art);
    if (options.wants(OutputKind::Png))
        converted.png = encodePng(art);
}

CellMetrics cellMetricsOf(const ModelStyle& style)
{
    return measureCellMetrics(style.measuringPixelSize, style.pitchReduction);
}

ArtCells textModelCells(const TextOnlyArt& art)
{
    ArtCells cells;
    cells.rows = art.plan.rowCount;
    cells.columns = art.plan.columnCount;
    cells.characters = art.ArtText;
    cells.characters.replace("\r\n", ""); // ramp characters are printable: only the line ends go
    cells.background = kTextOnlyStyle.background;
    cells.metrics = cellMetricsOf(kTextOnlyStyle);
    return cells;
}

ConvertedPhoto convertTextModel(const QImage& photo, const QString& path, const ConverterOptions& options)
{
    QImage lit;
    ApplyLight(photo, lit, options.light);
    TextOnlyOptions textOptions;
    textOptions.channel = options.channel;
    textOptions.sizeLimit = options.width;
    if (!options.ramp.isEmpty())
        textOptions.ramp = evenRamp(options.ramp);

    const bool draws = options.wants(OutputKind::Jpeg) || options.wants(OutputKind::Png);
    const TextOnlyArt art = draws ? renderTextOnly(lit, textOptions) : composeTextOnly(lit, textOptions);
    if (art.outcome != RenderOutcome::Drawn)
        throw nothingToDraw(path);

    ConvertedPhoto converted;
    encodePictures(converted, art.ArtBitmap, options);
    if (options.wants(OutputKind::Text))
        converted.text = sampleTextRows(art.ArtText, options.textAspect);
    if (options.wants(OutputKind::Html))
        converted.html = htmlPage(textModelCells(art), QFileInfo(path).fileName());
    return converted;
}

// The colour model's cells without drawing: the same reduction, grid and running text as the
// picture, each cell with the pixel it stands for.
ArtCells colourModelCells(const QImage& photo, const QByteArray& prepared, const QString& path, int sizeLimit)
{
    if (photo.isNull() || photo.width() == 0 || photo.height() == 0)
        throw nothingToDraw(path);
    const WorkPicture work = reduceToFit(photo, sizeLimit);
    const GridPlan plan = planGrid(work, CellMetrics{});
    if (plan.isEmpty())
        throw nothingToDraw(path);

    ArtCells cells;
    cells.rows = plan.rowCount;
    cells.columns = plan.columnCount;
    cells.background = kColourTextStyle.background;
    cells.characters.reserve(qsizetype(cells.rows) * cells.columns);
    cells.colours.reserve(size_t(cells.rows) * size_t(cells.columns));
    ColourTextCursor cursor(prepared);
    for (int row = 0; row < plan.rowCount; ++row) {
        const auto* pixels = reinterpret_cast<const quint32*>(work.picture.constScanLine(plan.firstRow + row))
                             + plan.firstColumn;
        for (int column = 0; column < plan.columnCount; ++column) {
            cells.characters += cursor.next(column == plan.columnCount - 1);
            cells.colours.push_back(pixels[column]);
        }
    }
    return cells;
}

ConvertedPhoto convertColourModel(const QImage& photo, const QString& path, const ConverterOptions& options)
{
    // The memo upper-cases what the user types; the converter does the same to the given text.
    const QString memoText = options.text ? options.text->toUpper() : defaultPassage();
    const QByteArray prepared = prepareText(memoText.isEmpty() ? QStringLiteral("X") : memoText);

    ConvertedPhoto converted;
    if (options.wants(OutputKind::Jpeg) || options.wants(OutputKind::Png)) {
        const ColourTextArt art = renderColourText(photo, prepared, options.width);
        if (art.outcome != RenderOutcome::Drawn)
            throw nothingToDraw(path);
        encodePictures(converted, art.ArtBitmap, options);
    }
    if (options.wants(OutputKind::Html) || options.wants(OutputKind::Ansi)) {
        ArtCells cells = colourModelCells(photo, prepared, path, options.width);
        if (options.wants(OutputKind::Ansi))
            converted.ansi = ansiText(cells);
        if (options.wants(OutputKind::Html)) {
            cells.metrics = cellMetricsOf(kColourTextStyle);
            converted.html = htmlPage(cells, QFileInfo(path).fileName());
        }
    }
    return converted;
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
    return options.model == Model::Text ? convertTextModel(picture, photo, options)
                                        : convertColourModel(picture, photo, options);
}

} // namespace quill

#include "Conversion.h"

#include "ColourTextRenderer.h"
#include "Error.h"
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

QByteArray encodeFor(const QString& outputName, const QImage& picture)
{
    return QFileInfo(outputName).suffix().toLower() == u"png" ? encodePng(picture) : encodeJpeg(picture);
}

ConvertedPhoto convertTextModel(const QImage& photo, const QString& path, const ConverterOptions& options)
{
    QImage lit;
    ApplyLight(photo, lit, options.light);
    const TextOnlyOptions textOptions{options.channel, kSizeLimit};
    const TextOnlyArt art = options.wantsPicture() ? renderTextOnly(lit, textOptions) : composeTextOnly(lit, textOptions);
    if (art.outcome != RenderOutcome::Drawn)
        throw nothingToDraw(path);
    ConvertedPhoto converted;
    if (options.wantsPicture())
        converted.picture = encodeFor(options.outputPicture, art.ArtBitmap);
    if (options.wantsText())
        converted.text = art.ArtText;
    return converted;
}

ConvertedPhoto convertColourModel(const QImage& photo, const QString& path, const ConverterOptions& options)
{
    // The memo upper-cases what the user types; the converter does the same to the given text.
    const QString memoText = options.text ? options.text->toUpper() : defaultPassage();
    const QByteArray prepared = prepareText(memoText.isEmpty() ? QStringLiteral("X") : memoText);
    const ColourTextArt art = renderColourText(photo, prepared);
    if (art.outcome != RenderOutcome::Drawn)
        throw nothingToDraw(path);
    return {encodeFor(options.outputPicture, art.ArtBitmap), {}};
}

} // namespace

ConvertedPhoto convertPhoto(const QString& photo, const ConverterOptions& options)
{
    LoadOptions load;
    load.reduceForTarget = kSizeLimit; // only the reduced photo is ever read
    const QImage picture = loadPicture(photo, load);
    return options.model == Model::Text ? convertTextModel(picture, photo, options)
                                        : convertColourModel(picture, photo, options);
}

} // namespace quill

#include "TextOnlyRenderer.h"

#include "CharacterRamp.h"
#include "Fonts.h"
#include "GlyphAtlas.h"

namespace quill {
namespace {

QByteArray composeArtText(const WorkPicture& work, const GridPlan& plan, Channel channel)
{
    QByteArray text(qsizetype(plan.rowCount) * (plan.columnCount + 2), Qt::Uninitialized);
    char* out = text.data();
    for (int row = 0; row < plan.rowCount; ++row) {
        const auto* pixels = reinterpret_cast<const quint32*>(work.picture.constScanLine(plan.firstRow + row))
                             + plan.firstColumn;
        for (int column = 0; column < plan.columnCount; ++column)
            *out++ = CharacterRamp(channelValue(pixels[column], channel));
        *out++ = '\r';
        *out++ = '\n';
    }
    return text;
}

} // namespace

TextOnlyArt renderTextOnly(const QImage& litPhoto, const TextOnlyOptions& options, const QImage& logo)
{
    const GridCanvas canvas = prepareCanvas(litPhoto, kTextOnlyStyle, logo, options.sizeLimit);
    TextOnlyArt art;
    art.outcome = canvas.outcome;
    art.plan = canvas.plan;
    if (canvas.outcome != RenderOutcome::Drawn)
        return art;

    art.ArtBitmap = canvas.art;
    GlyphAtlas atlas(drawingFont());
    forEachCell(canvas, [&](quint32 pixel, int x, int y, bool) {
        atlas.draw(art.ArtBitmap, x, y, uchar(CharacterRamp(channelValue(pixel, options.channel))), 0xFF000000u);
    });
    art.ArtText = composeArtText(canvas.work, canvas.plan, options.channel);
    return art;
}

TextOnlyArt composeTextOnly(const QImage& litPhoto, const TextOnlyOptions& options)
{
    TextOnlyArt art;
    if (litPhoto.isNull() || litPhoto.width() == 0 || litPhoto.height() == 0)
        return art;
    const WorkPicture work = reduceToFit(litPhoto, options.sizeLimit);
    art.plan = planGrid(work, CellMetrics{});
    if (art.plan.isEmpty()) {
        art.outcome = RenderOutcome::EmptyPlan;
        return art;
    }
    art.outcome = RenderOutcome::Drawn;
    art.ArtText = composeArtText(work, art.plan, options.channel);
    return art;
}

} // namespace quill

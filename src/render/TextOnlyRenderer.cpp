#include "TextOnlyRenderer.h"

#include "CharacterRamp.h"
#include "Fonts.h"
#include "GlyphAtlas.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace quill {
namespace {

QByteArray composeArtText(const WorkPicture& work, const GridPlan& plan, const TextOnlyOptions& options)
{
    QByteArray text(qsizetype(plan.rowCount) * (plan.columnCount + 2), Qt::Uninitialized);
    char* out = text.data();
    for (int row = 0; row < plan.rowCount; ++row) {
        const auto* pixels = reinterpret_cast<const quint32*>(work.picture.constScanLine(plan.firstRow + row))
                             + plan.firstColumn;
        for (int column = 0; column < plan.columnCount; ++column)
            *out++ = options.ramp[channelValue(pixels[column], options.channel)];
        *out++ = '\r';
        *out++ = '\n';
    }
    return text;
}

} // namespace

TextOnlyArt renderTextOnly(const QImage& litPhoto, const TextOnlyOptions& options, const QImage& logo)
{
    GridCanvas canvas = prepareCanvas(litPhoto, kTextOnlyStyle, logo, options.sizeLimit);
    TextOnlyArt art;
    art.outcome = canvas.outcome;
    art.plan = canvas.plan;
    if (canvas.outcome != RenderOutcome::Drawn)
        return art;

    art.ArtBitmap = std::move(canvas.art); // sole owner: drawing must not copy the whole picture first
    GlyphAtlas atlas(drawingFont());
    forEachCell(canvas, [&](quint32 pixel, int x, int y, bool) {
        atlas.draw(art.ArtBitmap, x, y, uchar(options.ramp[channelValue(pixel, options.channel)]), 0xFF000000u);
    });
    art.ArtText = composeArtText(canvas.work, canvas.plan, options);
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
    art.ArtText = composeArtText(work, art.plan, options);
    return art;
}

QByteArray sampleTextRows(const QByteArray& artText, double textAspect)
{
    QList<QByteArrayView> rows;
    for (qsizetype start = 0; start < artText.size();) {
        qsizetype end = artText.indexOf("\r\n", start);
        end = end < 0 ? artText.size() : end + 2;
        rows.append(QByteArrayView(artText).sliced(start, end - start));
        start = end;
    }
    if (!(textAspect > 0.0 && textAspect < 1.0) || rows.isEmpty())
        return artText;

    const qsizetype count = rows.size();
    const qsizetype kept = std::max<qsizetype>(1, qsizetype(std::lround(double(count) * textAspect)));
    QByteArray sampled;
    sampled.reserve(kept * rows.first().size());
    for (qsizetype i = 0; i < kept; ++i)
        sampled.append(rows[(2 * i + 1) * count / (2 * kept)]); // the middle of share i
    return sampled;
}

} // namespace quill

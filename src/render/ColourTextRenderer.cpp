#include "ColourTextRenderer.h"

#include "Fonts.h"
#include "GlyphAtlas.h"

namespace quill {

ColourTextArt renderColourText(const QImage& photo, const QByteArray& preparedText, int sizeLimit, const QImage& logo)
{
    GridCanvas canvas = prepareCanvas(photo, kColourTextStyle, logo, sizeLimit);
    ColourTextArt art;
    art.outcome = canvas.outcome;
    art.plan = canvas.plan;
    if (canvas.outcome != RenderOutcome::Drawn)
        return art;

    art.ArtBitmap = std::move(canvas.art); // sole owner: drawing must not copy the whole picture first
    if (preparedText.isEmpty())
        return art; // every cell blank: background and logo only

    GlyphAtlas atlas(drawingFont());
    ColourTextCursor cursor(preparedText);
    forEachCell(canvas, [&](quint32 pixel, int x, int y, bool lastInRow) {
        atlas.draw(art.ArtBitmap, x, y, uchar(cursor.next(lastInRow)), pixel);
    });
    return art;
}

} // namespace quill

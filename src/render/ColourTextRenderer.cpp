#include "ColourTextRenderer.h"

#include "Fonts.h"
#include "GlyphAtlas.h"

namespace quill {

ColourTextArt renderColourText(const QImage& photo, const QByteArray& preparedText, int sizeLimit, const QImage& logo)
{
    const GridCanvas canvas = prepareCanvas(photo, kColourTextStyle, logo, sizeLimit);
    ColourTextArt art;
    art.outcome = canvas.outcome;
    art.plan = canvas.plan;
    if (canvas.outcome != RenderOutcome::Drawn)
        return art;

    art.ArtBitmap = canvas.art;
    if (preparedText.isEmpty())
        return art; // every cell blank: background and logo only

    GlyphAtlas atlas(drawingFont());
    const qsizetype length = preparedText.size();
    qsizetype index = 0; // 0-based position of the next cell's character
    forEachCell(canvas, [&](quint32 pixel, int x, int y, bool lastInRow) {
        const char character = preparedText[index];
        atlas.draw(art.ArtBitmap, x, y, uchar(character), pixel);
        // A row's last character starts the next row too, unless it is a space.
        if (!lastInRow || character == ' ')
            index = (index + 1) % length;
    });
    return art;
}

} // namespace quill

#pragma once

#include <QByteArray>
#include <QHash>
#include <QRect>
#include <QString>

namespace quill {

// A TrueType font cut down to some characters by HarfBuzz's subsetter, with what a PDF's font
// dictionary must state about it. Glyphs are numbered anew: `glyphs` maps each kept character to
// its glyph in `data`; glyph 0 is the missing-glyph box.
struct FontSubset {
    QByteArray data;
    QByteArray postScriptName;
    int unitsPerEm = 0;
    QHash<char32_t, quint16> glyphs;
    int ascender = 0;             // font units, upwards positive
    int descender = 0;
    int capHeight = 0;
    QRect boundingBox; // xMin, yMin, xMax, yMax of the whole font, in font units (y upwards)
};

// The font holding only the glyphs of `characters` (and those they are built from), without
// hinting instructions: the pictures are drawn unhinted. Characters the font does not have are
// left out. Throws quill::Error for data that is not a font HarfBuzz can cut.
FontSubset subsetFont(const QByteArray& font, const QString& characters);

} // namespace quill

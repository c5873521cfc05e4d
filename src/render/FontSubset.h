#pragma once

#include <QByteArray>
#include <QList>

namespace quill {

// A TrueType font that draws only the given glyphs: every other glyph's outline is emptied (its
// number, advance and character map stay, so the font works as before for the glyphs kept), the
// outlines that composite glyphs are built from are kept with them, and the glyph names are
// dropped. Glyph 0 (the missing-glyph box) is always kept. Throws quill::Error for data that is
// not a TrueType font with outlines.
QByteArray subsetTrueType(const QByteArray& font, const QList<quint32>& glyphs);

} // namespace quill

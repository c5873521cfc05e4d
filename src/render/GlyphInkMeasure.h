#pragma once

#include "GlyphInk.h"
#include "GridPlan.h"

#include <QByteArrayView>
#include <QPoint>

namespace quill {

// Where a cell's glyph lands relative to the cell: its 10 x 10 box starts at the cell's corner,
// so the glyph's centre lies this far right of and below the cell's centre. The cell's window
// (cellWidth x rowPitch at this offset from the cell's corner) is the part of the picture that
// shows its glyph.
QPoint glyphWindowOffset(CellMetrics metrics);

// Each distinct character of `characters` (Latin-1) as the bundled drawing font draws it through
// the glyph atlas in `ink` on `background` (opaque ARGB) with cells of `metrics`, measured in
// linear light: the ink of a page of that character alone, and its shape in its cell's window.
// Least ink first. Needs a QGuiApplication and the bundled fonts.
GlyphInkSet measureGlyphInk(QByteArrayView characters, quint32 ink, quint32 background, CellMetrics metrics);

} // namespace quill

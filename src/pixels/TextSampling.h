#pragma once

#include <QByteArray>

namespace quill {

// Text rows (each ended by CR LF) thinned for reading in an editor, whose characters are about
// `textAspect` times as wide as their lines are high: keeps round(rows x textAspect) rows, at
// least one, each the row at the middle of its share. A textAspect outside 0 < r < 1 keeps
// every row.
QByteArray sampleTextRows(const QByteArray& artText, double textAspect);

} // namespace quill

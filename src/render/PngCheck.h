#pragma once

#include <QByteArray>

namespace quill {

// Reads a PNG through libpng once, pixels included, with libpng's complaints kept quiet: true when
// it reads to its end without an error. Qt's PNG decoder leaves libpng's errors to libpng's own
// handler, which prints them; a file that fails here never reaches it. False too, before any row
// is read, when the picture at 4 bytes a pixel (8 for 16-bit samples) would take more than
// byteBudget.
bool pngReadsCleanly(const QByteArray& png, qint64 byteBudget);

} // namespace quill

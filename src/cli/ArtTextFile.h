#pragma once

#include <QString>

namespace quill {

// The colour model's text from a file, read only as far as a grid of `cells` cells can write it:
// the text runs on from cell to cell and wraps from its end to its start, so what lies past the
// first `cells` characters after preparation is never drawn. UTF-8; only a regular file is read,
// never past the size it had when opened (a device such as /dev/zero, a FIFO or a folder is
// refused). Throws quill::Error with "cannot read the text file "PATH": REASON".
QString readArtTextFile(const QString& path, qsizetype cells);

// The same for a text in memory: its start, as far as `cells` prepared characters reach.
QString artTextFor(const QString& text, qsizetype cells);

} // namespace quill

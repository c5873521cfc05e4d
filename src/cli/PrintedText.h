#pragma once

#include <QString>

namespace quill {

// `text` with its control characters written out, so that a line on the terminal stays one line
// and a file name cannot move the cursor or change colours: tab, line feed and carriage return as
// \t, \n and \r, other C0 characters and DEL as \xHH, C1 characters as \uHHHH, and the bytes of a file name
// that are not UTF-8 (see FileNames.h) as \xHH.
QString withControlsEscaped(const QString& text);

} // namespace quill

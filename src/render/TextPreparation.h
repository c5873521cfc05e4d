#pragma once

#include <QByteArray>
#include <QString>

namespace quill {

// The memo's default text: eight lines, each but the last ending in a space, joined by CR LF
// as the memo reports its text.
QString defaultPassage();

// The text as the colour-text model writes it: the memo's (already upper-cased) text as 8-bit
// Latin-1, "?" for what Latin-1 cannot hold, with line breaks, commas, full stops, apostrophes,
// double quotes and colons removed; everything else kept in order.
QByteArray prepareText(const QString& memoText);

} // namespace quill

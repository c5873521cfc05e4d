#pragma once

#include <QByteArray>
#include <QString>

namespace quill {

// The memo's default text: eight lines, each but the last ending in a space, joined by CR LF
// as the memo reports its text.
QString defaultPassage();

// The prepared text and what preparing it changed beyond the removals.
struct TextPreparationReport {
    QByteArray text;
    qsizetype unrepresentable = 0; // characters that Latin-1 cannot hold, each now a "?"
};

// The text as the colour-text model writes it: the memo's (already upper-cased) text composed
// (Unicode NFC, so that a letter typed as a base and a combining accent is one character), as
// 8-bit Latin-1, "?" for what Latin-1 cannot hold, with line breaks, commas, full stops,
// apostrophes, double quotes and colons removed; everything else kept in order.
TextPreparationReport prepareTextReporting(const QString& memoText);
QByteArray prepareText(const QString& memoText);

} // namespace quill

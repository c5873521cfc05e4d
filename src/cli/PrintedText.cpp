/*
 * Rewrites a text character by character, replacing those that would act on a terminal with
 * visible escapes.
 */
#include "PrintedText.h"

#include "FileNames.h"

namespace quill {

QString withControlsEscaped(const QString& text)
{
    QString printed;
    printed.reserve(text.size());
    // A low surrogate after a high one is half of a character beyond U+FFFF and is copied. One
    // standing alone may carry a byte: U+DCFF less 0xDC00 prints as \xff.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t code = c.unicode();
        // These three come before the C0 range, which would otherwise print a tab as \x09.
        if (code == u'\t')
            printed += QStringLiteral("\\t");
        else if (code == u'\n')
            printed += QStringLiteral("\\n");
        else if (code == u'\r')
            printed += QStringLiteral("\\r");
        else if (code < 0x20 || code == 0x7f)
            printed += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
        else if (isEscapedByte(c) && (i == 0 || !text[i - 1].isHighSurrogate())) // a byte of a name that is not UTF-8
            printed += QStringLiteral("\\x%1").arg(int(code - 0xDC00), 2, 16, QLatin1Char('0'));
        else if (code >= 0x80 && code < 0xa0)
            printed += QStringLiteral("\\u%1").arg(int(code), 4, 16, QLatin1Char('0'));
        else
            printed += c;
    }
    return printed;
}

} // namespace quill

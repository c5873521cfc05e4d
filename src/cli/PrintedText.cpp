/*
 * Replaces control characters with visible escapes and copies everything else as it is.
 */
#include "PrintedText.h"

namespace quill {

QString withControlsEscaped(const QString& text)
{
    QString printed;
    printed.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\t')
            printed += QStringLiteral("\\t");
        else if (code == u'\n')
            printed += QStringLiteral("\\n");
        else if (code == u'\r')
            printed += QStringLiteral("\\r");
        else if (code < 0x20 || code == 0x7f)
            printed += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
        else if (code >= 0x80 && code < 0xa0)
            printed += QStringLiteral("\\u%1").arg(int(code), 4, 16, QLatin1Char('0'));
        else
            printed += c;
    }
    return printed;
}

} // namespace quill

/*
 * Turns a paper's name into its size in millimetres: the table of sheets is tried first, then the
 * WxHmm pattern, both on the lower-cased name.
 */
#include "PrintOptions.h"

#include <QRegularExpression>
#include <array>

namespace quill {
namespace {

struct Sheet {
    const char16_t* name;
    double width, height; // millimetres
};

constexpr std::array sheets{
    Sheet{u"a0", 841, 1189},       Sheet{u"a1", 594, 841},        Sheet{u"a2", 420, 594},
    Sheet{u"a3", 297, 420},        Sheet{u"a4", 210, 297},        Sheet{u"a5", 148, 210},
    Sheet{u"letter", 215.9, 279.4}, Sheet{u"legal", 215.9, 355.6}, Sheet{u"tabloid", 279.4, 431.8},
};

} // namespace

QStringList sheetNames()
{
    QStringList names;
    for (const Sheet& sheet : sheets)
        names += QString::fromUtf16(sheet.name);
    return names;
}

std::optional<QSizeF> paperNamed(const QString& name)
{
    const QString lower = name.toLower();
    for (const Sheet& sheet : sheets)
        if (lower == sheet.name)
            return QSizeF(sheet.width, sheet.height);
    // Each side is one to five digits with at most two decimals and no sign. The pattern is
    // compiled once, at the first name the table does not hold.
    static const QRegularExpression custom(QStringLiteral("^(\\d{1,5}(?:\\.\\d{1,2})?)x(\\d{1,5}(?:\\.\\d{1,2})?)mm$"));
    const QRegularExpressionMatch match = custom.match(lower);
    if (!match.hasMatch())
        return std::nullopt;
    const QSizeF size(match.captured(1).toDouble(), match.captured(2).toDouble());
    // The pattern alone lets through 0x700mm and 6000x700mm: the first fails here for its zero
    // side, the second because the limit is 14400 / 72 * 25.4 = 5080.
    if (size.width() <= 0 || size.height() <= 0 || size.width() > kLargestPaperMillimetres
        || size.height() > kLargestPaperMillimetres)
        return std::nullopt;
    return size;
}

} // namespace quill

// The converter's --help, made from the table of options.
#include "ConverterOptions.h"

#include "OptionTable.h"
#include "PhotoFormats.h"

namespace quill {
namespace {

using namespace Qt::Literals::StringLiterals;

// Both widths count characters from the start of the line, so descriptions get at most 95 - 29 =
// 66 in a row.
constexpr qsizetype kOptionColumn = 29; // where the descriptions start
constexpr qsizetype kLineWidth = 95;

// One option's lines: its name, then its description in a column, wrapped at the line width.
QString optionLines(const QString& name, const QString& description)
{
    QStringList lines;
    QString line = u"  "_s + name;
    // A name of 26 characters makes a line of 28 and still leaves a space before the description.
    // From 27 on it would touch it, so the name gets a line to itself.
    if (line.size() >= kOptionColumn) {
        lines += line;
        line.clear();
    }
    line = line.leftJustified(kOptionColumn);
    bool hasWords = false;
    QStringList words = description.split(u' ', Qt::SkipEmptyParts);
    // Runs backwards so that takeAt only shifts words already passed. Starting at size - 2
    // guarantees a next word; a "-" at the very end stays alone, and a list of fewer than two
    // words skips the loop.
    for (qsizetype i = words.size() - 2; i >= 0; --i) // "- is stdout" keeps "-" with its words
        if (words[i] == u"-")
            words[i] += u' ' + words.takeAt(i + 1);
    for (const QString& word : std::as_const(words)) {
        // At 90 characters a word of 4 still fits (95), one of 5 wraps (96). hasWords keeps a word
        // too long for the column from leaving an empty line before it.
        if (hasWords && line.size() + 1 + word.size() > kLineWidth) {
            lines += line;
            line = QString(kOptionColumn, u' ');
            hasWords = false;
        }
        line += (hasWords ? u" "_s : QString()) + word;
        hasWords = true;
    }
    lines += line;
    return lines.join(u'\n') + u'\n';
}

// The line above each group's options.
QString groupHeading(OptionGroup group)
{
    switch (group) {
    // This group comes first, right after the blank line that ends the usage text, so it needs no
    // heading.
    case OptionGroup::Art:
        return {};
    case OptionGroup::OnePhoto:
        return u"\nOne photo:\n"_s;
    case OptionGroup::SeveralPhotos:
        return u"\nSeveral photos or folders (a folder's photos are its files with a photo extension):\n"_s;
    case OptionGroup::ChangingTheArt:
        return u"\nChanging the art (each off by default):\n"_s;
    case OptionGroup::Fidelity:
        return u"\nFidelity:\n"_s;
    case OptionGroup::Size:
        return u"\nSize of the pictures and the page (off by default):\n"_s;
    case OptionGroup::Other:
        return u"\n"_s;
    }
    Q_UNREACHABLE();
}

// The order of the sections in the help. An option whose group is not listed here would not be
// printed.
constexpr OptionGroup kGroups[] = {OptionGroup::Art,           OptionGroup::OnePhoto, OptionGroup::SeveralPhotos,
                                   OptionGroup::ChangingTheArt, OptionGroup::Fidelity, OptionGroup::Size,
                                   OptionGroup::Other};

} // namespace

QString converterUsage()
{
    QString usage = u"Usage: quillmark-convert [options] PHOTO\n"
                    u"       quillmark-convert [options] --output-dir DIR PHOTO|FOLDER...\n"
                    u"Turns photos into text art, as the Quillmark desktop program does.\n"
                    u"Options take their value as the next argument or after '=' (--width=100).\n\n"_s;
    // The table is walked once per group, so a group's options need not stand together in it; they
    // keep their order from the table.
    for (const OptionGroup group : kGroups) {
        usage += groupHeading(group);
        for (const CommandOption& option : commandOptions())
            if (option.group == group)
                usage += optionLines(optionNames(option), optionHelp(option));
    }
    usage += u"\nPhotos: %1, chosen by the extension.\n"_s.arg(photoExtensions().join(u' '));
    usage += u"A photo named - is read from standard input, its type chosen by its first bytes.\n"_s;
    usage += u"Exit status: 0 all written, 1 a photo failed, 2 a usage error.\n"_s;
    return usage;
}

} // namespace quill

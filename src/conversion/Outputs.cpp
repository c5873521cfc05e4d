/*
 * Answers what an output is called, which file suffixes choose it and who can make it, all from
 * one constant table. The lookups scan its rows in order and return the first match as a reference
 * or pointer into the table, so a result stays valid for the whole run. The lists of suffixes and
 * names are built from the same rows, so they follow a changed row by themselves.
 */
#include "Outputs.h"

#include <QFileInfo>

namespace quill {
namespace {

using namespace Qt::Literals::StringLiterals;

// Row order shows in the lists built below and decides which row a search meets first. A string
// field that a row leaves out is empty, which the searches have to treat as none.
constexpr OutputFormat kOutputs[] = {
    {.kind = OutputKind::Jpeg, .name = "jpg"_L1, .alias = "jpeg"_L1, .pictureSuffixes = "jpg,jpeg"_L1,
     .inBatch = true, .takesFile = true, .needsFonts = true, .maker = OutputMaker::Drawing,
     .models = OutputModels::Both},
    {.kind = OutputKind::Png, .name = "png"_L1, .pictureSuffixes = "png"_L1, .inBatch = true, .takesFile = true,
     .needsFonts = true, .maker = OutputMaker::Drawing, .models = OutputModels::Both},
    {.kind = OutputKind::Text, .name = "txt"_L1, .inBatch = true, .takesFile = true, .needsFonts = false,
     .maker = OutputMaker::Core, .models = OutputModels::TextOnly,
     .otherModel = "text rows (--txt, --format txt) are for the text model; the colour model makes pictures, "
                   "HTML and ANSI"_L1},
    {.kind = OutputKind::Html, .name = "html"_L1, .inBatch = true, .takesFile = true, .needsFonts = true,
     .maker = OutputMaker::Drawing, .models = OutputModels::Both},
    {.kind = OutputKind::Svg, .name = "svg"_L1, .inBatch = true, .takesFile = true, .needsFonts = true,
     .maker = OutputMaker::Drawing, .models = OutputModels::Both},
    {.kind = OutputKind::Pdf, .name = "pdf"_L1, .inBatch = true, .takesFile = true, .needsFonts = true,
     .maker = OutputMaker::Drawing, .models = OutputModels::Both},
    // Both models: the text model's with --colour or --invert (the option's row says so).
    {.kind = OutputKind::Ansi, .name = "ansi"_L1, .inBatch = false, .takesFile = false, .needsFonts = false,
     .maker = OutputMaker::Core, .models = OutputModels::Both},
};

// Compares whole entries: "jpg,jpeg" holds "jpeg" but not "jp".
bool listHolds(QLatin1StringView list, const QString& word)
{
    if (word.isEmpty())
        return false;
    return QString(list).split(u',', Qt::SkipEmptyParts).contains(word);
}

} // namespace

std::span<const OutputFormat> outputFormats()
{
    return kOutputs;
}

const OutputFormat& outputFormat(OutputKind kind)
{
    for (const OutputFormat& format : kOutputs)
        if (format.kind == kind)
            return format;
    // Reaching this is undefined behaviour, so each value of OutputKind needs a row in kOutputs.
    Q_UNREACHABLE();
}

const OutputFormat* outputFormatNamed(const QString& name)
{
    const QString lower = name.trimmed().toLower();
    // An empty name would equal the empty alias of the png row, hence the isEmpty test. " JPEG "
    // becomes "jpeg" and finds the jpg row; "ansi" finds nothing, since that row has inBatch
    // false.
    for (const OutputFormat& format : kOutputs)
        if (format.inBatch && (lower == format.name || (!format.alias.isEmpty() && lower == format.alias)))
            return &format;
    return nullptr;
}

const OutputFormat* pictureFormatOfFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const OutputFormat& format : kOutputs)
        if (listHolds(format.pictureSuffixes, suffix))
            return &format;
    return nullptr;
}

const OutputFormat* outputFormatOfFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return nullptr; // an empty suffix would match every output without an alias
    // takesFile keeps "a.ansi" from naming an output.
    for (const OutputFormat& format : kOutputs)
        if (format.takesFile
            && (suffix == format.name || suffix == format.alias || listHolds(format.pictureSuffixes, suffix)))
            return &format;
    return nullptr;
}

QStringList pictureSuffixes()
{
    QStringList suffixes;
    for (const OutputFormat& format : kOutputs)
        for (const QString& suffix : QString(format.pictureSuffixes).split(u',', Qt::SkipEmptyParts))
            suffixes += u'.' + suffix;
    return suffixes;
}

QString batchFormatNames(const QString& lastJoin)
{
    QStringList names;
    for (const OutputFormat& format : kOutputs)
        if (format.inBatch)
            names += QString(format.name);
    if (lastJoin.isEmpty() || names.size() < 2)
        return names.join(u", ");
    // Taken off first, so the join covers only the rest: with "or" the result ends in "svg or
    // pdf".
    const QString last = names.takeLast();
    return names.join(u", ") + u' ' + lastJoin + u' ' + last;
}

} // namespace quill

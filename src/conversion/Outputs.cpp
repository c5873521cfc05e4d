/*
 * Holds the constant table of outputs and answers questions about it by kind, by --format name or
 * by file suffix. The lookups scan the table from the top and return the first row that fits, so
 * row order matters there and in the lists built from it. Returned pointers and references lead
 * into the table itself, so they stay valid for the whole run and are not to be freed.
 */
#include "Outputs.h"

#include <QFileInfo>

namespace quill {
namespace {

using namespace Qt::Literals::StringLiterals;

// Names, aliases and suffixes must be lower case, because the lookups lower-case only what they
// are given. Every OutputKind needs a row, since outputFormat treats a missing one as unreachable.
constexpr OutputFormat kOutputs[] = {
    {OutputKind::Jpeg, "jpg"_L1, "jpeg"_L1, "output"_L1, "jpg,jpeg"_L1, {}, true, true, true, OutputMaker::Drawing,
     OutputModels::Both},
    {OutputKind::Png, "png"_L1, {}, "output"_L1, "png"_L1, {}, true, true, true, OutputMaker::Drawing,
     OutputModels::Both},
    {OutputKind::Text, "txt"_L1, {}, "txt"_L1, {}, "text model: the rows of characters, CR LF after each"_L1, true,
     true, false, OutputMaker::Core, OutputModels::TextOnly},
    {OutputKind::Html, "html"_L1, {}, "html"_L1, {},
     "a web page of the characters (colour model: in their colours)"_L1, true, true, true, OutputMaker::Drawing,
     OutputModels::Both},
    {OutputKind::Svg, "svg"_L1, {}, "svg"_L1, {},
     "the picture as SVG: every character as text in its colour, one text element per row"_L1, true, true, true,
     OutputMaker::Drawing, OutputModels::Both},
    {OutputKind::Pdf, "pdf"_L1, {}, "pdf"_L1, {},
     "the picture as a one-page PDF, its text selectable and searchable, the font embedded"_L1, true, true, true,
     OutputMaker::Drawing, OutputModels::Both},
    {OutputKind::Ansi, "ansi"_L1, {}, "ansi"_L1, {}, "colour model: the art in 24-bit colour on standard output"_L1,
     false, false, false, OutputMaker::Drawing, OutputModels::ColourOnly},
};

bool listHolds(QLatin1StringView list, const QString& word)
{
    // A file without a suffix thus gets no row from pictureFormatOfFile. Below, whole entries are
    // compared: "jpeg" is in "jpg,jpeg", "jp" is not.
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
    Q_UNREACHABLE();
}

const OutputFormat* outputFormatNamed(const QString& name)
{
    const QString lower = name.trimmed().toLower();
    // The test for an empty alias keeps a blank name from matching a row that has none, such as
    // PNG. inBatch leaves out ANSI.
    for (const OutputFormat& format : kOutputs)
        if (format.inBatch && (lower == format.name || (!format.alias.isEmpty() && lower == format.alias)))
            return &format;
    return nullptr;
}

const OutputFormat* pictureFormatOfFile(const QString& path)
{
    // Only the text after the last dot counts: "photo.v2.PNG" gives "png".
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const OutputFormat& format : kOutputs)
        if (listHolds(format.pictureSuffixes, suffix))
            return &format;
    return nullptr;
}

const OutputFormat* outputFormatOfFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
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
    // With "or", "pdf" is taken off and the rest joined, giving "jpg, png, txt, html, svg or pdf".
    const QString last = names.takeLast();
    return names.join(u", ") + u' ' + lastJoin + u' ' + last;
}

} // namespace quill

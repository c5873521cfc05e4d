#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>

#include <span>

namespace quill {

// What a photo can be turned into.
enum class OutputKind { Jpeg, Png, Text, Html, Svg, Pdf, Ansi };

// Who can make an output: the engine's core alone (from a grid without measured cells, so a JPEG's
// text rows need no GUI library), or only the drawing module.
enum class OutputMaker { Core, Drawing };

// Which models make an output (or take an option).
enum class OutputModels { Both, TextOnly, ColourOnly };

// A set of outputs, for tables: outputSet(OutputKind::Jpeg, OutputKind::Png).
struct OutputSet {
    unsigned bits = 0;

    constexpr bool holds(OutputKind kind) const { return (bits >> unsigned(kind) & 1u) != 0; }
    constexpr bool isEmpty() const { return bits == 0; }
};

template <typename... Kinds>
constexpr OutputSet outputSet(Kinds... kinds)
{
    return OutputSet{(0u | ... | (1u << unsigned(kinds)))};
}

// Every output, those added later too.
inline constexpr OutputSet kAnyOutput{~0u};

// One row of the table of outputs: everything the options, batch naming and both conversion sides
// need to know of one output. A new output is a value of OutputKind, one row here, its writer in
// the drawing module (drawing/OutputWriters.cpp; one the core makes, in CoreOutputs.cpp) and, for
// one photo, its option's row in cli/OptionTable.cpp.
struct OutputFormat {
    OutputKind kind;
    QLatin1StringView name;         // in --format, and the suffix of a batch's file: "txt"
    QLatin1StringView alias;        // also taken by --format: "jpeg"; empty when none
    QLatin1StringView pictureSuffixes; // for -o: the file suffixes that choose this output, comma-separated
    bool inBatch;                   // can be written into --output-dir
    bool takesFile;                 // false: standard output only (--ansi)
    bool needsFonts;                // drawing or measuring cells needs the bundled fonts
    OutputMaker maker;
    OutputModels models;
    QLatin1StringView otherModel;   // the usage error when the other model is asked for it
};

// Every output, in the order a photo's outputs are written.
std::span<const OutputFormat> outputFormats();

const OutputFormat& outputFormat(OutputKind kind);

// The output --format names `name` (its name or alias, any case), or nullptr.
const OutputFormat* outputFormatNamed(const QString& name);

// The picture output -o writes for a file of this name (by its suffix, any case), or nullptr.
const OutputFormat* pictureFormatOfFile(const QString& path);

// The output whose own suffix (or alias, or picture suffix) the file name carries, or nullptr:
// "a.pdf" names the PDF.
const OutputFormat* outputFormatOfFile(const QString& path);

// The file suffixes -o takes, with their dots: ".jpg", ".jpeg", ".png".
QStringList pictureSuffixes();

// The --format names of the batch outputs: "jpg, png, txt, html, svg, pdf" with `lastJoin`
// ("or", "and") before the last.
QString batchFormatNames(const QString& lastJoin = {});

} // namespace quill

#pragma once

#include "ArtGrid.h"
#include "PrintOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quill {

enum class Model { Text, Colour };

// What a photo can be turned into.
enum class OutputKind { Jpeg, Png, Text, Html, Ansi, Svg, Pdf };

// The largest --width: the text model's picture is then 6000 x 7000 pixels.
inline constexpr int kLargestWidth = 1000;
inline constexpr int kMostJobs = 256;

struct ConverterOptions {
    Model model = Model::Text;
    Channel channel = Channel::Red;
    int light = kTextOnlyModel.openingLight; // what the input screen applies on opening a photo
    std::optional<QString> text; // colour model: the memo's text before upper-casing

    // Options that change the art; their defaults give the desktop program's result.
    QByteArray ramp;        // --ramp: dark to light, spread evenly; empty: the program's own ramp
    double textAspect = 0;  // --text-aspect: thins the text rows; 0 keeps every row
    int width = kSizeLimit; // --width: the square a photo is reduced to fit
    // --exact: decode photos in full and light the full picture, as the desktop program does,
    // instead of decoding a JPEG at a reduced scale.
    bool exact = false;
    int scale = 1;          // --scale: pictures, SVG and the art-sized PDF page with cells this many times larger
    Paper paper;              // --page: the PDF's page

    // One photo: the files named on the command line ("-" is standard output).
    QString outputPicture; // -o: .jpg/.jpeg writes JPEG, .png writes PNG
    QString outputText;    // --txt
    QString outputHtml;    // --html
    QString outputSvg;     // --svg
    QString outputPdf;     // --pdf
    bool ansi = false;     // --ansi: colour text on standard output

    // Several photos: outputs named after the photos inside outputDir.
    QString outputDir;         // --output-dir; empty for one photo
    QList<OutputKind> formats; // --format
    int jobs = 0;              // --jobs; 0: one per core

    bool overwrite = false;
    QStringList photos; // photos and folders as given

    bool isBatch() const { return !outputDir.isEmpty(); }
    // The colour model's text as the memo would hold it: upper-cased, the default passage when
    // none is given, the model's empty-memo text when it is empty.
    QString memoText() const;
    bool wants(OutputKind kind) const;
    // Pictures, HTML, SVG and PDF need the bundled fonts (drawing, cell size); text and ANSI do not.
    bool needsFonts() const
    {
        return wants(OutputKind::Jpeg) || wants(OutputKind::Png) || wants(OutputKind::Html) || wants(OutputKind::Svg)
               || wants(OutputKind::Pdf);
    }
};

struct ParsedArguments {
    enum class Action { Convert, ShowHelp, ShowVersion, UsageError } action = Action::Convert;
    ConverterOptions options;
    QString error; // for UsageError
};

// Reads the command line (without the program name). Never exits and never prints.
ParsedArguments parseConverterArguments(const QStringList& arguments);

// What preparing the colour model's text had to change, for stderr: characters that became "?",
// and a text with nothing left to write. Empty for the text model.
QStringList textWarnings(const ConverterOptions& options);

QString converterUsage();

} // namespace quill

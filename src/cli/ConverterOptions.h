#pragma once

#include "ConversionOptions.h"
#include "Terminal.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace quill {

inline constexpr int kMostJobs = 256;

// The window assumed for a terminal that does not say its size.
inline constexpr QSize kUnknownWindow{80, 24};

// A run of the converter: what each photo is turned into, and where the results go.
struct ConverterOptions : ConversionOptions {
    // One photo: the file each output goes to ("-" is standard output; --ansi always is).
    QMap<OutputKind, QString> files;

    // Several photos: outputs named after the photos inside outputDir, `outputs` from --format.
    QString outputDir; // --output-dir; empty for one photo
    int jobs = 0;      // --jobs; 0: one per core

    bool overwrite = false;
    // --skip-existing: an output whose file exists is not made again; a photo with all of them is
    // skipped.
    bool skipExisting = false;
    QString report; // --report: a JSON line per photo appended to this file ("-": standard output)
    bool recursive = false; // --recursive: folders' subfolders too, their tree mirrored
    qint64 memory = kDecodeByteBudget; // --memory: the budget of all decodes at once
    QStringList photos; // photos and folders as given
    // No output was named and standard output is a terminal: the art is shown there, fitted to
    // the window.
    bool terminalView = false;

    bool isBatch() const { return !outputDir.isEmpty(); }
};

struct ParsedArguments {
    enum class Action { Convert, ShowHelp, ShowVersion, UsageError } action = Action::Convert;
    ConverterOptions options;
    QString error; // for UsageError
};

// Reads the command line (without the program name) for a run whose standard output is
// `terminal`. Never exits and never prints.
ParsedArguments parseConverterArguments(const QStringList& arguments, const TerminalSetting& terminal = {});

// What preparing the colour model's text had to change, for stderr: characters that became "?",
// and a text with nothing left to write. Empty for the text model.
QStringList textWarnings(const ConversionOptions& options);

QString converterUsage();

struct CommandOption;

// Reads one option of the table given with `values` (a flag's are empty) into `options`: its last
// value, or each one for an option that takes every value. Throws UsageError, as the parser does.
void readGivenOption(const CommandOption& option, const QStringList& values, ConverterOptions& options);

// True when `model` makes an output, or takes an option, of these models.
bool madeBy(OutputModels models, Model model);

} // namespace quill

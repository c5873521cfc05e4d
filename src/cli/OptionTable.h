#pragma once

#include "ConverterOptions.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <span>

namespace quill {

// A usage error: the message, for "quillmark-convert: MESSAGE".
struct UsageError {
    QString message;
};

// What an option's value is; the bash completion offers values by it.
enum class OptionKind {
    Flag,    // no value
    Whole,   // a whole number from `smallest` to `largest`
    Decimal, // a number, checked by `read`
    Word,    // one of `words`
    List,    // comma-separated `words`
    Text,    // any text
    File,    // a file's name (`words`: the suffixes it takes)
    Folder,  // a folder's name
};

// The help's sections, in their order.
enum class OptionGroup { Art, OnePhoto, SeveralPhotos, ChangingTheArt, Fidelity, Size, Other };

struct CommandOption;

// Reads an option's value into the options; throws UsageError. `value` is empty for a flag.
using OptionReader = void (*)(const CommandOption& option, const QString& value, ConverterOptions& options);

// One row of the table of options: everything the parser, the help, the range checks, the model
// and output rules and the bash completion need of one option, and what the manual page and the
// README are held to. A new option is one row in OptionTable.cpp and the field it sets (see
// docs/HACKING.md, "Adding an option to the converter").
struct CommandOption {
    QLatin1StringView name;      // --name
    QLatin1StringView alias;     // another name: one letter is -o, more is --color
    QLatin1StringView valueName; // in the help: "N"; empty for a flag, or a Word's words joined by "|"
    OptionKind kind = OptionKind::Flag;
    int smallest = 0; // a Whole's range
    int largest = 0;
    // What the help's {default} says: this text, or else the number.
    QLatin1StringView byDefault;
    double defaultNumber = 0;
    // A Word's or List's values, offered by the completion (`read` checks them); a File's suffixes
    // ("jpg", "png"), none for any file.
    QStringList (*words)() = nullptr;
    QString (*values)() = nullptr; // the help's {values}: the values it takes, in words
    bool ConverterOptions::*flag = nullptr; // a Flag: set when given
    int ConverterOptions::*number = nullptr; // a Whole: the number given
    OptionReader read = nullptr;          // anything else: reads and checks the value
    bool eachValue = false;               // every time it is given is read (--format), not only the last
    OutputSet writes;                     // the outputs it names a file for (one photo)

    OptionGroup group = OptionGroup::Other;
    // The help line after the names: {range} is "smallest..largest", {default} and {values} as above.
    QLatin1StringView help;

    // The model it is for; given to the other, `otherModel` is the usage error.
    OutputModels models = OutputModels::Both;
    QLatin1StringView otherModel;
    // The outputs it changes: one of them must be asked for. With `needs`, another option it needs.
    // `unused` is the usage error otherwise.
    OutputSet outputs = kAnyOutput;
    QLatin1StringView needs;
    QLatin1StringView unused;
    // Another option it cannot go with, and the usage error then (before its value is read).
    QLatin1StringView excludes;
    QLatin1StringView excluded;
    // Checks the value against the others', once all are read; throws UsageError.
    void (*check)(const ConverterOptions& options) = nullptr;
};

// Every option, in the order they are read and checked (and, within a group, listed).
std::span<const CommandOption> commandOptions();

// The row of --name (or its alias), or nullptr.
const CommandOption* commandOption(QLatin1StringView name);

// "--width", "-o": as the help and the messages write the option.
QString optionName(const CommandOption& option);

// "-o, --output FILE", "--colour, --color": the names as the help lists them.
QString optionNames(const CommandOption& option);

// The help line of the option, its placeholders filled in.
QString optionHelp(const CommandOption& option);

// The values a Word or List takes, or an empty list.
QStringList optionWords(const CommandOption& option);

} // namespace quill

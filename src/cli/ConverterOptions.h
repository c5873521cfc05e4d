#pragma once

#include "TextOnlyRenderer.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quill {

enum class Model { Text, Colour };

struct ConverterOptions {
    Model model = Model::Text;
    Channel channel = Channel::Red;
    int light = 50; // what the input screen applies on opening a photo
    std::optional<QString> text;      // colour model: the memo's text before upper-casing
    QString outputPicture;            // -o: .jpg/.jpeg writes JPEG, .png writes PNG
    QString outputText;               // --txt: "-" is stdout
    bool overwrite = false;
    QStringList photos;

    bool wantsPicture() const { return !outputPicture.isEmpty(); }
    bool wantsText() const { return !outputText.isEmpty(); }
};

struct ParsedArguments {
    enum class Action { Convert, ShowHelp, ShowVersion, UsageError } action = Action::Convert;
    ConverterOptions options;
    QString error; // for UsageError
};

// Reads the command line (without the program name). Never exits and never prints.
ParsedArguments parseConverterArguments(const QStringList& arguments);

QString converterUsage();

} // namespace quill

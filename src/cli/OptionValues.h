#pragma once

// The readers and checks of the values the table of options cannot say by a range or a flag.
#include "OptionTable.h"

namespace quill {

void readModel(const CommandOption&, const QString& value, ConverterOptions& options);
void readFaithful(const CommandOption& option, const QString& value, ConverterOptions& options);
void readKeepProportions(const CommandOption& option, const QString& value, ConverterOptions& options);
void readInvert(const CommandOption& option, const QString& value, ConverterOptions& options);
void readChannel(const CommandOption&, const QString& value, ConverterOptions& options);
void readText(const CommandOption&, const QString& value, ConverterOptions& options);
void readTextFile(const CommandOption&, const QString& path, ConverterOptions& options);
void readRamp(const CommandOption&, const QString& value, ConverterOptions& options);
void readTextAspect(const CommandOption&, const QString& value, ConverterOptions& options);
void readSize(const CommandOption&, const QString& value, ConverterOptions& options);
void readCellAspect(const CommandOption&, const QString& value, ConverterOptions& options);
void readColours(const CommandOption&, const QString& value, ConverterOptions& options);
void readSymbols(const CommandOption&, const QString& value, ConverterOptions& options);
void readPage(const CommandOption&, const QString& value, ConverterOptions& options);
void readMargin(const CommandOption&, const QString& value, ConverterOptions& options);
// -o: the picture's format by the name's suffix.
void readPicture(const CommandOption&, const QString& path, ConverterOptions& options);
// --txt, --html, ...: the file of the option's one output.
void readOutputFile(const CommandOption& option, const QString& path, ConverterOptions& options);
// --ansi: the option's outputs go to standard output.
void writeToStandardOutput(const CommandOption& option, const QString&, ConverterOptions& options);
void readOutputDir(const CommandOption&, const QString& value, ConverterOptions& options);
// One --format list, added to those before it.
void readFormats(const CommandOption&, const QString& list, ConverterOptions& options);
void readReport(const CommandOption&, const QString& value, ConverterOptions& options);
// --memory SIZE: a number with K, M or G (1024-based).
void readMemory(const CommandOption&, const QString& value, ConverterOptions& options);

// The paper's margins must leave room for the art.
void checkMarginLeavesRoom(const ConverterOptions& options);

// ".jpg, .jpeg or .png": the suffixes -o takes.
QString pictureSuffixList();

} // namespace quill

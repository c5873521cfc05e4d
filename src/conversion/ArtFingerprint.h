#pragma once

#include "ConversionOptions.h"

#include <QByteArray>

namespace quill {

// What decides an output file's bytes besides the photo: every option that changes the art or
// the file, the output's kind, and for the PDF the date it states (SOURCE_DATE_EPOCH), as a short
// digest in hex. Two runs whose options give the same file give the same fingerprint; an option
// added to ConversionOptions that changes the art must be added here.
QByteArray artFingerprint(const ConversionOptions& options, OutputKind kind);

} // namespace quill

#pragma once

#include "ConverterOptions.h"

#include <QByteArray>

namespace quill {

struct ConvertedPhoto {
    QByteArray picture; // encoded as the output name asks; empty when no picture was asked for
    QByteArray text;    // the text rows; empty when no text was asked for
};

// Converts one photo as the desktop program would. Throws quill::Error with the loader's message
// when the photo cannot be read, and when the photo leaves nothing to draw.
ConvertedPhoto convertPhoto(const QString& photo, const ConverterOptions& options);

} // namespace quill

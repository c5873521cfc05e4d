#pragma once

#include "ConverterOptions.h"

#include <QByteArray>

namespace quill {

// One photo's results, each encoded as its file holds it; empty when not asked for.
struct ConvertedPhoto {
    QByteArray jpeg;
    QByteArray png;
    QByteArray text; // the text rows, one byte per character, CR LF after each
    QByteArray html;
    QByteArray ansi;

    const QByteArray& output(OutputKind kind) const;
};

// Converts one photo into the outputs the options ask for, as the desktop program would.
// Throws quill::Error with the loader's message when the photo cannot be read, and when the
// photo leaves nothing to draw.
ConvertedPhoto convertPhoto(const QString& photo, const ConverterOptions& options);

} // namespace quill

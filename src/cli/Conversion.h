#pragma once

#include "ArtGrid.h"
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
    QByteArray svg;
    QByteArray pdf;

    const QByteArray& output(OutputKind kind) const;
};

// The grid of cells of one photo as the options make it (measured when options.needsFonts()).
// Throws quill::Error with the loader's message when the photo cannot be read, and when the
// photo leaves nothing to draw.
ArtGrid convertToGrid(const QString& photo, const ConverterOptions& options);

// Converts one photo into the outputs the options ask for, all from one grid. Throws as
// convertToGrid does.
ConvertedPhoto convertPhoto(const QString& photo, const ConverterOptions& options);

} // namespace quill

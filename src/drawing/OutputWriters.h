#pragma once

#include "ArtGrid.h"
#include "ConversionOptions.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace quill {

// The writer of every output of the table, from one photo's grid. The picture that JPEG and PNG
// encode is drawn once, on first use.
class OutputWriters {
public:
    // `symbols`: the text outputs' own cells, when drawn in blocks or braille.
    OutputWriters(const ArtGrid& grid, const QString& photoName, const ConversionOptions& options,
                  const CellArt* symbols = nullptr);

    QByteArray write(OutputKind kind);
    // The picture JPEG and PNG encode: drawn on first use, then kept.
    const QImage& picture();

private:
    const ArtGrid& grid_;
    QString photoName_;
    const ConversionOptions& options_;
    const CellArt* symbols_;
    QImage picture_;
};

} // namespace quill

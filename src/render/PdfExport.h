#pragma once

#include "ArtGrid.h"
#include "PrintOptions.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace quill {

// Margins around the art on a paper size: 10 mm.
inline constexpr double kPaperMarginPoints = 10.0 / 25.4 * 72.0;

struct PdfPlacement {
    QSizeF page; // in points
    QRectF art;  // where the picture's rectangle lies on the page, in points
};

// The page and the art's place on it for a picture of `artSize` pixels. The art-sized page gives
// every pixel `scale` points.
PdfPlacement pdfPlacement(QSize artSize, Paper paper, int scale = 1);

// A one-page PDF of a measured grid, drawn as the picture is: the background, the logo's stamped
// pixels as an image, and every character as text at its cell's place in the bold drawing font,
// so the text can be selected and searched. The font is embedded with only the glyphs used.
// Throws quill::Error when the PDF cannot be made.
QByteArray pdfDocument(const ArtGrid& grid, const QString& title, Paper paper, int scale, const QImage& logo);
QByteArray pdfDocument(const ArtGrid& grid, const QString& title, Paper paper = Paper::Art, int scale = 1);

} // namespace quill

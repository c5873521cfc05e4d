#pragma once

#include "ArtGrid.h"
#include "PrintOptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace quill {

struct PdfPlacement {
    QSizeF page;       // in points
    QRectF art;        // where the picture's rectangle lies on the page, in points, from the top left
    QRectF background; // what the art's background fills: the art, or the whole page on paper without margin
};

// The page and the art's place on it for a picture of `artSize` pixels. The art-sized page gives
// every pixel `scale` points, unless a side would pass kLargestPagePoints: then the page is made
// as large as that allows, the art scaled on it. Paper sizes are whole points. Throws quill::Error
// when the margins leave no room for the art.
PdfPlacement pdfPlacement(QSize artSize, const Paper& paper, int scale = 1);

// A one-page PDF of a measured grid, drawn as the picture is: the background, the logo's stamped
// pixels as an image, and every character as text at its cell's place in the bold drawing font,
// embedded with only the glyphs used. Copying gives the text rows: each glyph maps back to its
// character (a space to a space), and each row is marked with its text as a whole, so that readers
// which drop characters too small to read still return every row. The bytes depend on nothing but
// the arguments: `created`, when valid, is written as the creation date. Throws quill::Error when
// the PDF cannot be made.
QByteArray pdfDocument(const ArtGrid& grid, const QString& title, const Paper& paper, int scale,
                       const QDateTime& created, const QImage& logo);
QByteArray pdfDocument(const ArtGrid& grid, const QString& title, const Paper& paper = {}, int scale = 1,
                       const QDateTime& created = {});

} // namespace quill

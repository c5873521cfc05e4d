#pragma once

#include <QByteArray>
#include <QList>

namespace quill {

// The objects of a PDF file and their cross-reference table. Objects are numbered from 1 in the
// order they are reserved; the file is written in that order, so equal objects give equal bytes.
class PdfFile {
public:
    // A number for an object written later.
    int reserve();
    // Sets object `number` to a dictionary, array or other direct value.
    void set(int number, const QByteArray& value);
    // Sets object `number` to a stream of `data`, compressed, with `dictionary` (the entries inside
    // << >>, without /Length and /Filter).
    void setStream(int number, const QByteArray& dictionary, const QByteArray& data);

    // The file: header, objects, cross-reference table, trailer with the catalogue, the
    // information dictionary and an identifier made from the objects' bytes.
    QByteArray write(int catalogue, int information) const;

private:
    QList<QByteArray> objects_;
};

// A number as a PDF writes it: at most four decimals, no trailing zeros, never an exponent.
QByteArray pdfNumber(double value);
// A text string in UTF-16BE, written in hex.
QByteArray pdfText(const QString& text);

} // namespace quill

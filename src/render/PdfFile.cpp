/*
 * Keeps the objects of a PDF in memory and writes them out in one pass, noting where each begins.
 * A number from reserve can be used in other objects before set or setStream gives it a value, so
 * objects may refer to each other in any direction. write comes last, when every reserved number
 * has been filled.
 */
#include "PdfFile.h"

#include <QCryptographicHash>
#include <QString>
#include <stdexcept>

namespace quill {

int PdfFile::reserve()
{
    // The empty entry holds the place; the new size is the number, as numbering starts at 1.
    objects_.append(QByteArray());
    return int(objects_.size());
}

void PdfFile::set(int number, const QByteArray& value)
{
    if (number < 1 || number > objects_.size())
        throw std::invalid_argument("PdfFile::set: no such object");
    objects_[number - 1] = value;
}

void PdfFile::setStream(int number, const QByteArray& dictionary, const QByteArray& data)
{
    // qCompress puts the length before the zlib stream that FlateDecode reads.
    const QByteArray compressed = qCompress(data, 6).mid(4);
    set(number, "<< " + dictionary + " /Length " + QByteArray::number(compressed.size())
                    + " /Filter /FlateDecode >>\nstream\n" + compressed + "\nendstream");
}

QByteArray PdfFile::write(int catalogue, int information) const
{
    // The binary comment tells transfer programs that the file is not text.
    QByteArray file = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    QCryptographicHash identifier(QCryptographicHash::Md5);
    for (qsizetype i = 0; i < objects_.size(); ++i) {
        // Taken before the object is appended; the header is 15 bytes long, so the first offset is
        // 15.
        offsets.append(file.size());
        file += QByteArray::number(i + 1) + " 0 obj\n" + objects_[i] + "\nendobj\n";
        identifier.addData(objects_[i]);
    }
    const qsizetype table = file.size();
    // Each table entry must be exactly 20 bytes, hence the padding and the space before the
    // newline. Entry 0 is the head of the free list.
    file += "xref\n0 " + QByteArray::number(objects_.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // Both halves of the /ID are equal, as for a newly made file.
    const QByteArray id = '<' + identifier.result().toHex().toUpper() + '>';
    file += "trailer\n<< /Size " + QByteArray::number(objects_.size() + 1) + " /Root " + QByteArray::number(catalogue)
            + " 0 R /Info " + QByteArray::number(information) + " 0 R /ID [" + id + ' ' + id + "] >>\nstartxref\n"
            + QByteArray::number(table) + "\n%%EOF\n";
    return file;
}

QByteArray pdfNumber(double value)
{
    // 12.5 goes from 12.5000 to 12.5, and 3 from 3.0000 through "3." to 3. -0.00001 ends as -0 and
    // is written as 0.
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    if (text == "-0" || text.isEmpty())
        text = "0";
    return text;
}

QByteArray pdfText(const QString& text)
{
    QByteArray hex = "<FEFF";
    // Works on UTF-16 units, so a character beyond the basic plane gives its two surrogates.
    for (const QChar unit : text)
        hex += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

} // namespace quill

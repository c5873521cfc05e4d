/*
 * Splits the text into rows that keep their CR LF, then copies an evenly spread selection of them;
 * the rows are views into artText, so nothing is copied before the selection.
 */
#include "TextSampling.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace quill {

QByteArray sampleTextRows(const QByteArray& artText, double textAspect)
{
    QList<QByteArrayView> rows;
    for (qsizetype start = 0; start < artText.size();) {
        qsizetype end = artText.indexOf("\r\n", start);
        end = end < 0 ? artText.size() : end + 2;
        rows.append(QByteArrayView(artText).sliced(start, end - start));
        start = end;
    }
    // Written as a negation so that NaN also returns the text unchanged.
    if (!(textAspect > 0.0 && textAspect < 1.0) || rows.isEmpty())
        return artText;

    const qsizetype count = rows.size();
    const qsizetype kept = std::max<qsizetype>(1, qsizetype(std::lround(double(count) * textAspect)));
    QByteArray sampled;
    sampled.reserve(kept * rows.first().size());
    // With 10 rows and an aspect of 0.5, kept is 5 and the indices are 1, 3, 5, 7 and 9.
    for (qsizetype i = 0; i < kept; ++i)
        sampled.append(rows[(2 * i + 1) * count / (2 * kept)]); // the middle of share i
    return sampled;
}

} // namespace quill

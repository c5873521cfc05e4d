#include "HostileBytes.h"
#include "HostileFiles.h"
#include "SampleFiles.h"

namespace hostile {
namespace {

// A bitmap file: the headers, a palette of `colours` grey entries, then `pixels`.
QByteArray bitmap(qint32 width, qint32 height, int bits, quint32 compression, int colours, const QByteArray& pixels)
{
    const quint32 offset = 14 + 40 + 4 * quint32(colours);
    QByteArray out("BM");
    bytes::le32(out, offset + quint32(pixels.size()));
    bytes::le32(out, 0);
    bytes::le32(out, offset);
    bytes::le32(out, 40);
    bytes::le32(out, quint32(width));
    bytes::le32(out, quint32(height));
    bytes::le16(out, 1);
    bytes::le16(out, quint32(bits));
    bytes::le32(out, compression);
    bytes::le32(out, quint32(pixels.size()));
    bytes::le32(out, 2835);
    bytes::le32(out, 2835);
    bytes::le32(out, quint32(colours));
    bytes::le32(out, 0);
    for (int i = 0; i < colours; ++i) {
        const char grey = char(i * 255 / std::max(1, colours - 1));
        out.append(grey).append(grey).append(grey).append('\0');
    }
    return out + pixels;
}

// Run-length codes that give every row in runs of 255 and less: an honest coded picture.
QByteArray runsOf(int width, int height, bool fourBits)
{
    QByteArray codes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 255) {
            codes.append(char(std::min(255, width - x))).append(fourBits ? char(0x12) : char(y % 16));
        }
        codes.append('\0').append('\0');
    }
    return codes.append('\0').append('\1');
}

// The same picture stored top-down: the rows in the other order and the height negative.
QByteArray topDown(const QByteArray& bottomUp, int width, int height)
{
    const qsizetype offset = qFromLittleEndian<quint32>(bottomUp.constData() + 10);
    const qsizetype rowBytes = (qsizetype(width) * 3 + 3) / 4 * 4;
    QByteArray out = bottomUp.left(offset);
    qToLittleEndian<qint32>(-height, out.data() + 22);
    for (int y = height - 1; y >= 0; --y)
        out += bottomUp.mid(offset + y * rowBytes, rowBytes);
    return out;
}

} // namespace

QList<HostileFile> bmpFiles()
{
    QList<HostileFile> files;
    // The end of the bitmap comes at once, then two megabytes of zeros (end-of-row codes).
    const QByteArray endThenZeros = QByteArray("\0\1", 2) + QByteArray(2 << 20, '\0');
    files.append({"bmp-rle8-ends-at-once-16000", "bmp", bitmap(16000, 16000, 8, 1, 256, endThenZeros), Outcome::Fails});
    files.append({"bmp-rle4-ends-at-once-16000", "bmp", bitmap(16000, 16000, 4, 2, 16, endThenZeros), Outcome::Fails});
    // Nothing but end-of-row codes; and jumps over the whole picture.
    files.append({"bmp-rle8-only-row-ends", "bmp", bitmap(16000, 16000, 8, 1, 256, QByteArray(2 << 20, '\0')), Outcome::Fails});
    QByteArray jumps;
    for (int i = 0; i < 200000; ++i)
        jumps.append(QByteArray::fromHex("000200ff"));
    files.append({"bmp-rle8-jumps", "bmp", bitmap(16000, 16000, 8, 1, 256, jumps), Outcome::Fails});
    files.append({"bmp-claims-16000", "bmp", samples::bmpClaiming(16000, 16000), Outcome::Fails});
    files.append({"bmp-claims-100000-top-down", "bmp", samples::bmpClaiming(100000, -100000), Outcome::Fails});
    // Honest: run-length pictures, and one stored top-down (once refused for its negative height).
    files.append({"bmp-rle8-honest", "bmp", bitmap(300, 20, 8, 1, 256, runsOf(300, 20, false)), Outcome::Loads,
                  QSize(300, 20), Cost::Plain});
    files.append({"bmp-rle4-honest", "bmp", bitmap(300, 20, 4, 2, 16, runsOf(300, 20, true)), Outcome::Loads, QSize(300, 20),
                  Cost::Plain});
    const QImage picture = samples::photo(40, 30).convertToFormat(QImage::Format_RGB32);
    files.append({"bmp-top-down", "bmp", topDown(samples::qtFile(picture, "bmp"), 40, 30), Outcome::Loads, QSize(40, 30),
                  Cost::Plain});
    return files;
}

} // namespace hostile

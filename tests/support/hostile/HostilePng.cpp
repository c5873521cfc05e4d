#include "HostileBytes.h"
#include "HostileFiles.h"
#include "SampleFiles.h"

namespace hostile {
namespace {

using bytes::BitWriter;

QByteArray header(quint32 width, quint32 height, int depth, int colour, bool interlaced = false)
{
    QByteArray ihdr;
    bytes::be32(ihdr, width);
    bytes::be32(ihdr, height);
    ihdr.append(char(depth)).append(char(colour)).append('\0').append('\0').append(char(interlaced ? 1 : 0));
    return QByteArray::fromHex("89504e470d0a1a0a") + samples::pngChunk("IHDR", ihdr);
}

QByteArray withChunks(const QByteArray& start, const QList<QByteArray>& chunks)
{
    QByteArray out = start;
    for (const QByteArray& chunk : chunks)
        out += chunk;
    return out + samples::pngChunk("IEND", {});
}

// A 1 x 1 black grey picture whose compressed data goes on for `surplus` bytes past it.
QByteArray onePixelWithSurplus(qint64 surplus, bool interlaced = false)
{
    return withChunks(header(1, 1, 8, 0, interlaced), {samples::pngChunk("IDAT", zlibWithSurplus(QByteArray(2, '\0'), surplus))});
}

} // namespace

// In one block of deflate's fixed codes: each 258 surplus bytes cost 13 bits. Made directly, so that a
// gigabyte of surplus takes no time to make.
QByteArray zlibWithSurplus(const QByteArray& raw, qint64 surplus)
{
    Q_ASSERT(!raw.isEmpty() && raw.back() == '\0');
    BitWriter out;
    out.put(1, 1); // the last block
    out.put(1, 2); // fixed codes
    for (const char c : raw) {
        const quint32 value = quint8(c);
        if (value < 144)
            out.putCode(0x30 + value, 8);
        else
            out.putCode(0x190 + value - 144, 9);
    }
    qint64 left = surplus;
    for (; left >= 258; left -= 258) {
        out.putCode(0xc5, 8); // length 258
        out.putCode(0, 5);    // distance 1
    }
    for (; left > 0; --left)
        out.putCode(0x30, 8); // zero bytes as literals
    out.putCode(0, 7); // end of the block
    // Adler-32 of everything: the zeros add nothing to the first sum.
    quint32 a = 1, b = 0;
    for (const char c : raw) {
        a = (a + quint8(c)) % 65521;
        b = (b + a) % 65521;
    }
    b = quint32((b + quint64(a) * quint64(surplus % 65521)) % 65521);
    QByteArray stream = QByteArray::fromHex("7801") + out.finish();
    bytes::be32(stream, (b << 16) | a);
    return stream;
}

QByteArray pngPixelWithSurplus(qint64 surplus)
{
    return onePixelWithSurplus(surplus);
}

QList<HostileFile> pngFiles()
{
    constexpr qint64 kGigabyte = qint64(1) << 30;
    QList<HostileFile> files;
    files.append({"png-claims-16000-holds-3-rows", "png", samples::pngClaiming(16000, 16000), Outcome::Fails});
    files.append({"png-claims-100000", "png", samples::pngClaiming(100000, 100000), Outcome::Fails});
    files.append({"png-claims-1x2000000000", "png", samples::pngClaiming(1, 2000000000), Outcome::Fails});
    files.append({"png-1x1-surplus-1gb", "png", onePixelWithSurplus(kGigabyte), Outcome::Loads, QSize(1, 1)});
    files.append({"png-1x1-interlaced-surplus-1gb", "png", onePixelWithSurplus(kGigabyte, true), Outcome::Loads, QSize(1, 1)});
    // A text chunk whose compressed text inflates to a gigabyte, before a plain 1 x 1 picture.
    const QByteArray text = QByteArray("Comment", 8) + '\0' + zlibWithSurplus(QByteArray(1, '\0'), kGigabyte);
    files.append({"png-ztxt-1gb", "png",
                  withChunks(header(1, 1, 8, 0), {samples::pngChunk("zTXt", text),
                                                  samples::pngChunk("IDAT", zlibWithSurplus(QByteArray(2, '\0'), 0))}),
                  Outcome::Loads, QSize(1, 1)});
    // A picture cut short in its data, and one whose data ends before its last row.
    const QByteArray photo = samples::qtFile(samples::photo(64, 48), "png");
    files.append({"png-cut-in-data", "png", photo.left(photo.size() * 3 / 5), Outcome::Fails});
    QByteArray rows;
    for (int y = 0; y < 10; ++y)
        rows += QByteArray(1 + 64, '\0');
    files.append({"png-data-ends-early", "png", withChunks(header(64, 48, 8, 0), {samples::pngChunk("IDAT", zlibWithSurplus(rows, 0))}),
                  Outcome::Fails});
    // A large picture whose data is honest zeros at deflate's best but ends before its last rows
    // (or, interlaced, before its last pass): what is decoded whole is read through first.
    files.append({"png-9000-data-ends-before-last-rows", "png",
                  withChunks(header(9000, 9000, 8, 0), {samples::pngChunk("IDAT", zlibWithSurplus(QByteArray(1, '\0'), qint64(9001) * 8990 - 1))}),
                  Outcome::Fails});
    files.append({"png-9000-interlaced-data-ends-early", "png",
                  withChunks(header(9000, 9000, 8, 0, true), {samples::pngChunk("IDAT", zlibWithSurplus(QByteArray(1, '\0'), qint64(9001) * 8000))}),
                  Outcome::Fails});
    // Honest: 16-bit colour with alpha; a 16000 x 16000 grey picture of 250 KB; one over the budget.
    QImage deep(5, 4, QImage::Format_RGBA64);
    deep.fill(QColor::fromRgba64(30000, 40000, 50000, 40000));
    files.append({"png-16-bit-alpha", "png", samples::qtFile(deep, "png"), Outcome::Loads, QSize(5, 4), Cost::Plain});
    files.append({"png-honest-16000", "png", samples::pngOfZeros(16000, 16000), Outcome::Loads, QSize(16000, 16000),
                  Cost::HonestBomb});
    files.append({"png-honest-over-budget-17000", "png", samples::pngOfZeros(17000, 17000), Outcome::Fails, QSize(17000, 17000),
                  Cost::HonestBomb});
    return files;
}

} // namespace hostile

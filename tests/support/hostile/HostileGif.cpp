#include "HostileBytes.h"
#include "HostileFiles.h"
#include "SampleFiles.h"

namespace hostile {
namespace {

const QList<QRgb> kPalette = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(200, 30, 30), qRgb(30, 30, 200)};

// A comment extension of about `size` bytes: room a liar fills so that its screen seems backed.
QByteArray comment(qsizetype size)
{
    QByteArray out = QByteArray::fromHex("21fe");
    for (qsizetype left = size; left > 0; left -= 255) {
        const int length = int(std::min<qsizetype>(left, 255));
        out.append(char(length)).append(QByteArray(length, 'x'));
    }
    return out.append('\0');
}

// A GIF with the given screen, and the frames' file bytes (from a small file made by
// samples::gifFile) moved after a comment of `padding` bytes.
QByteArray screenWithFrames(int width, int height, const QList<samples::GifFrame>& frames, qsizetype padding)
{
    QByteArray gif = samples::gifFile(width, height, kPalette, frames);
    constexpr int kHeader = 13 + 3 * 4; // signature, screen, the palette of four
    return gif.left(kHeader) + comment(padding) + gif.mid(kHeader);
}

// LZW data that expands as far as LZW can: after each clear code, a pixel, then every code the
// one being defined (each string one longer than the one before, to 4096 entries), for about
// `size` bytes: some 8 million pixels for each 5.6 KB.
QByteArray expandingLzw(qsizetype size)
{
    constexpr int kMinimumCodeSize = 2, kClear = 4;
    bytes::BitWriter out;
    qsizetype bits = 3;
    out.put(kClear, 3);
    while (bits / 8 < size) {
        int width = kMinimumCodeSize + 1;
        out.put(0, width); // a pixel: the first code after a clear defines nothing
        bits += width;
        for (int next = kClear + 2; next < 4096; ++next) {
            out.put(quint32(next), width); // the entry this code defines: the last string and its first pixel
            bits += width;
            if (next + 1 == (1 << width) && width < 12)
                ++width;
        }
        out.put(kClear, 12); // the table is full
        bits += 12;
    }
    out.put(kClear + 1, 3); // the end code
    const QByteArray packed = out.finish();
    QByteArray data(1, char(kMinimumCodeSize));
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        data.append(char(block.size())).append(block);
    }
    return data.append('\0');
}

QList<samples::GifFrame> tileOf(int width, int height, char index = '\2')
{
    return {samples::GifFrame{QRect(0, 0, width, height), QByteArray(qsizetype(width) * height, index)}};
}

// LZW data for exactly `pixels` pixels of index 0, expanding as far as LZW can: each run after
// a clear code gives strings of 1, 2, 3, ... pixels, up to what is left.
QByteArray lzwForPixels(qint64 pixels)
{
    constexpr int kMinimumCodeSize = 2, kClear = 4;
    bytes::BitWriter out;
    out.put(kClear, 3);
    for (qint64 left = pixels; left > 0;) {
        int width = kMinimumCodeSize + 1;
        out.put(0, width);
        --left;
        qint64 length = 2;
        for (int next = kClear + 2; next < 4096 && left >= length; ++next, ++length) {
            out.put(quint32(next), width);
            left -= length;
            if (next + 1 == (1 << width) && width < 12)
                ++width;
        }
        out.put(kClear, width);
    }
    out.put(kClear + 1, kMinimumCodeSize + 1);
    const QByteArray packed = out.finish();
    QByteArray data(1, char(kMinimumCodeSize));
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        data.append(char(block.size())).append(block);
    }
    return data.append('\0');
}

} // namespace

QByteArray honestGifBomb(int width, int height)
{
    QByteArray gif = samples::gifFile(width, height, kPalette, {});
    gif.chop(1); // the trailer
    gif.append(',');
    for (const int value : {0, 0, width, height})
        gif.append(char(value & 0xff)).append(char(value >> 8));
    gif.append('\0');
    return gif + lzwForPixels(qint64(width) * height) + ';';
}

QList<HostileFile> gifFiles()
{
    QList<HostileFile> files;
    // A 16000 x 16000 screen with one 1 x 1 frame: 25 KB, enough for the screen at LZW's best.
    files.append({"gif-huge-screen-tiny-frame", "gif", screenWithFrames(16000, 16000, tileOf(1, 1), 25000), Outcome::Fails});
    files.append({"gif-huge-screen-tiny-frame-65535", "gif", screenWithFrames(65535, 65535, tileOf(1, 1), 400000),
                  Outcome::Fails});
    // A 1 x 1 frame with a megabyte of LZW data: as codes of single pixels, and as codes that
    // expand to about 1.5 billion pixels.
    files.append({"gif-1mb-lzw-for-1x1", "gif",
                  samples::gifFile(1, 1, kPalette, {samples::GifFrame{QRect(0, 0, 1, 1), QByteArray(1800000, '\1')}}),
                  Outcome::Fails});
    const QByteArray plain = samples::gifFile(1, 1, kPalette, {samples::GifFrame{QRect(0, 0, 1, 1), QByteArray(1, '\1')}});
    const qsizetype data = plain.indexOf(char(0x2c)) + 10; // the image descriptor, then its data
    files.append({"gif-1mb-expanding-lzw-for-1x1", "gif", plain.left(data) + expandingLzw(1 << 20) + ';', Outcome::Fails});
    files.append({"gif-claims-65535", "gif", samples::gifClaiming(65535, 65535), Outcome::Fails});
    files.append({"gif-claims-16000", "gif", samples::gifClaiming(16000, 16000), Outcome::Fails});
    // Cut short: in the first frame's data (once grey below the cut), and in the second frame.
    QByteArray indices;
    for (int i = 0; i < 64 * 48; ++i)
        indices.append(char(i % 3));
    const QByteArray two = samples::gifFile(64, 48, kPalette, {{QRect(0, 0, 64, 48), indices}, {QRect(0, 0, 64, 48), indices}});
    const QByteArray one = samples::gifFile(64, 48, kPalette, {{QRect(0, 0, 64, 48), indices}});
    files.append({"gif-cut-in-first-frame", "gif", one.left(one.size() / 2), Outcome::Fails});
    files.append({"gif-cut-in-second-frame", "gif", two.left(one.size() + (two.size() - one.size()) / 2), Outcome::Loads,
                  QSize(64, 48), Cost::Plain});
    files.append({"gif-without-trailer", "gif", one.chopped(1), Outcome::Loads, QSize(64, 48), Cost::Plain});
    // A frame inside a larger screen (which comes out transparent around it): fine while small.
    files.append({"gif-frame-inset", "gif", samples::gifFile(80, 60, kPalette, {{QRect(10, 10, 20, 10), QByteArray(200, '\1')}}),
                  Outcome::Loads, QSize(80, 60), Cost::Plain});
    // A hundred thousand 1 x 1 frames after the first: only the first is read.
    QList<samples::GifFrame> many;
    for (int i = 0; i < 100000; ++i)
        many.append({QRect(0, 0, 1, 1), QByteArray(1, char(i % 4))});
    files.append({"gif-100000-frames", "gif", samples::gifFile(1, 1, kPalette, many), Outcome::Loads, QSize(1, 1)});
    // LZW minimum code sizes out of range (pixels have at most 8 bits), then random data.
    const qsizetype codeSizeAt = one.indexOf(char(0x2c)) + 10;
    for (const int codeSize : {9, 12, 255}) {
        QByteArray random;
        quint32 state = 2463534242u + quint32(codeSize);
        for (int i = 0; i < 2000; ++i) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5; // xorshift: the same every run
            random.append(char(state & 0xff));
        }
        QByteArray file = one.left(codeSizeAt);
        file.append(char(codeSize));
        for (qsizetype at = 0; at < random.size(); at += 255) {
            const QByteArray block = random.mid(at, 255);
            file.append(char(block.size())).append(block);
        }
        file.append('\0').append(';');
        files.append({QStringLiteral("gif-lzw-code-size-%1").arg(codeSize), "gif", file, Outcome::Fails});
    }
    // An extension whose blocks run past the end of the file, before any frame.
    files.append({"gif-extension-past-end", "gif", one.left(13 + 12) + QByteArray::fromHex("21fe40") + QByteArray(20, 'x'),
                  Outcome::Fails});
    return files;
}

} // namespace hostile

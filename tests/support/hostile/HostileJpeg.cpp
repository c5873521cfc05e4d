// Hostile JPEGs: sizes claimed without the data for them, comment padding, scan storms of both
// entropy coders, files cut short, damaged entropy-coded data, and the odd but sound files
// (stray bytes as cameras leave them, many scans over a tiny picture) that must still load.
// The large ones are written byte by byte here, so that making them takes milliseconds.
#include "HostileFiles.h"
#include "SampleFiles.h"

#include <QtEndian>

#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <random>
#include <vector>

#include <jpeglib.h>

namespace hostile {
namespace {

void append16(QByteArray& out, int value)
{
    out.append(char((value >> 8) & 0xff)).append(char(value & 0xff));
}

QByteArray segment(int marker, const QByteArray& content)
{
    QByteArray out;
    out.append(char(0xff)).append(char(marker));
    append16(out, int(content.size()) + 2);
    return out + content;
}

// Entropy-coded bits, most significant first, with a zero stuffed after every 0xFF.
class BitWriter {
public:
    void put(quint32 bits, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = (byte_ << 1) | ((bits >> i) & 1);
            if (++filled_ == 8)
                flushByte();
        }
    }
    QByteArray finish()
    {
        while (filled_ != 0)
            put(1, 1); // padded with ones
        return std::move(bytes_);
    }

private:
    void flushByte()
    {
        bytes_.append(char(byte_));
        if (byte_ == 0xff)
            bytes_.append('\0');
        byte_ = 0;
        filled_ = 0;
    }
    QByteArray bytes_;
    quint32 byte_ = 0;
    int filled_ = 0;
};

// A Huffman table segment: `lengths[i]` symbols of code length i + 1, in `symbols`' order.
QByteArray huffmanTable(int tableClass, const std::vector<int>& counts, const QByteArray& symbols)
{
    QByteArray content;
    content.append(char(tableClass << 4));
    for (int i = 0; i < 16; ++i)
        content.append(char(i < int(counts.size()) ? counts[size_t(i)] : 0));
    return segment(0xc4, content + symbols);
}

// A grey frame of `width` x `height`, quantisation all ones; SOF0 or SOF2.
QByteArray greyFrame(int marker, int width, int height)
{
    QByteArray frame;
    frame.append(char(8));
    append16(frame, height);
    append16(frame, width);
    frame.append(char(1)).append(char(1)).append(char(0x11)).append(char(0));
    return segment(0xdb, QByteArray(1, '\0') + QByteArray(64, char(1))) + segment(marker, frame);
}

QByteArray greyScan(int spectralStart, int spectralEnd, int high, int low)
{
    QByteArray header;
    header.append(char(1)).append(char(1)).append(char(0x00));
    header.append(char(spectralStart)).append(char(spectralEnd)).append(char(high << 4 | low));
    return segment(0xda, header);
}

qint64 blocksOf(int width, int height)
{
    return qint64((width + 7) / 8) * ((height + 7) / 8);
}

// A grey baseline picture of faint stripes, one byte a block: DC differences of +2 and -2 (code
// 10 and two bits), one AC coefficient of +1 or -1 (code 10 and a bit), then end of block (0).
QByteArray stripedBaseline(int width, int height)
{
    QByteArray out("\xff\xd8", 2);
    out += greyFrame(0xc0, width, height);
    out += huffmanTable(0, {1, 1, 0}, QByteArray("\x00\x02", 2)); // DC: 0 -> "0", size 2 -> "10"
    out += huffmanTable(1, {1, 1}, QByteArray("\x00\x01", 2));    // AC: EOB -> "0", 0/1 -> "10"
    out += greyScan(0, 63, 0, 0);
    const qint64 blocks = blocksOf(width, height);
    QByteArray data(blocks, Qt::Uninitialized);
    for (qint64 i = 0; i < blocks; ++i)
        data[i] = char(i % 2 == 0 ? 0xaa : 0x98); // 10 10 10 1 0 / 10 01 10 0 0
    return out + data + QByteArray("\xff\xd9", 2);
}

// A grey progressive picture of flat blocks: one DC scan (a one-bit code a block, all zero
// differences), then `acScans` valid AC scans, each a run of end-of-bands over every block:
// coefficient by coefficient, first at bit 10, then refined bit by bit.
QByteArray dcThenEndOfBands(int width, int height, int acScans)
{
    QByteArray out("\xff\xd8", 2);
    out += greyFrame(0xc2, width, height);
    out += huffmanTable(0, {1}, QByteArray(1, '\0')); // DC: size 0 -> "0"
    QByteArray runs;
    for (int n = 0; n <= 14; ++n)
        runs.append(char(n << 4)); // EOBn, codes 0000 to 1110
    out += huffmanTable(1, {0, 0, 0, 15}, runs);
    const qint64 blocks = blocksOf(width, height);

    out += greyScan(0, 0, 0, 0);
    out += QByteArray((blocks + 7) / 8, '\0');
    if (blocks % 8 != 0)
        out.back() = char(0xff >> (blocks % 8)); // padded with ones

    int written = 0;
    for (int k = 1; k <= 63 && written < acScans; ++k) {
        for (int level = 10; level >= 0 && written < acScans; --level, ++written) {
            out += level == 10 ? greyScan(k, k, 0, 10) : greyScan(k, k, level + 1, level);
            BitWriter bits;
            for (qint64 left = blocks; left > 0;) {
                const qint64 run = std::min<qint64>(left, 32767);
                int n = 0;
                while ((qint64(2) << n) <= run)
                    ++n;
                bits.put(quint32(n), 4);
                bits.put(quint32(run - (qint64(1) << n)), n);
                left -= run;
            }
            out += bits.finish();
        }
    }
    return out + QByteArray("\xff\xd9", 2);
}

// A scan script: the DC scan, then AC scans as dcThenEndOfBands makes them; one scan is a
// sequential one.
std::vector<jpeg_scan_info> manyScans(int count)
{
    if (count == 1)
        return {{1, {0}, 0, 63, 0, 0}};
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k <= 63 && int(scans.size()) < count; ++k)
        for (int level = 10; level >= 0 && int(scans.size()) < count; --level)
            scans.push_back({1, {0}, k, k, level == 10 ? 0 : level + 1, level});
    return scans;
}

// A grey picture written by libjpeg with the scan script (progressive when it holds more than
// one scan) in either entropy coder.
QByteArray libjpegGrey(const QImage& picture, bool arithmetic, const std::vector<jpeg_scan_info>& scans)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(grey.width());
    info.image_height = JDIMENSION(grey.height());
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.arith_code = arithmetic ? TRUE : FALSE;
    info.scan_info = scans.data();
    info.num_scans = int(scans.size());
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row[1] = {const_cast<JSAMPLE*>(grey.constScanLine(int(info.next_scanline)))};
        jpeg_write_scanlines(&info, row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

// The frame header rewritten to claim `width` x `height`.
QByteArray claiming(QByteArray jpeg, int width, int height)
{
    for (const char marker : {'\xc0', '\xc2', '\xc9', '\xca'}) {
        const qsizetype frame = jpeg.indexOf(QByteArray("\xff", 1) + marker);
        if (frame >= 0) {
            jpeg[frame + 5] = char(height >> 8), jpeg[frame + 6] = char(height);
            jpeg[frame + 7] = char(width >> 8), jpeg[frame + 8] = char(width);
            break;
        }
    }
    return jpeg;
}

// Comment segments of `bytes` in all, right after the start-of-image marker.
QByteArray paddedWithComments(const QByteArray& jpeg, qsizetype bytes)
{
    QByteArray comments;
    for (qsizetype left = bytes; left > 0; left -= 65533)
        comments += segment(0xfe, QByteArray(std::min<qsizetype>(left, 65533), 'x'));
    return jpeg.left(2) + comments + jpeg.mid(2);
}

// A busy picture: detail everywhere, as in a photo, so that every block carries data.
QImage busyPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 noise(11);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(noise() % 48);
            line[x] = qRgb((x * 255 / width + grain) % 256, (y * 255 / height + grain / 2) % 256, ((x ^ y) + grain) % 256);
        }
    }
    return image;
}

// Where the entropy-coded data of the last scan starts.
qsizetype lastScanData(const QByteArray& jpeg)
{
    const qsizetype scan = jpeg.lastIndexOf(QByteArray("\xff\xda", 2));
    return scan + 2 + qFromBigEndian<quint16>(jpeg.constData() + scan + 2);
}

// `jpeg` with `length` bytes of its last scan's data, from the middle on, replaced by random
// bytes that hold no marker (no 0xFF): only the decode can tell the data is wrong.
QByteArray withRandomBand(const QByteArray& jpeg, qsizetype length, quint32 seed)
{
    QByteArray out = jpeg;
    const qsizetype start = lastScanData(jpeg);
    const qsizetype at = start + (jpeg.size() - 2 - start) / 2;
    std::mt19937 generator(seed);
    for (qsizetype i = 0; i < length; ++i)
        out[at + i] = char(generator() % 255);
    return out;
}

HostileFile liar(const QString& name, const QByteArray& bytes)
{
    return HostileFile{name, QStringLiteral("jpg"), bytes, Outcome::Fails, {}, Cost::Liar};
}

HostileFile loads(const QString& name, const QByteArray& bytes, QSize size, Cost cost = Cost::Plain)
{
    return HostileFile{name, QStringLiteral("jpg"), bytes, Outcome::Loads, size, cost};
}

} // namespace

QList<HostileFile> jpegFiles()
{
    QList<HostileFile> files;
    const QImage flat = [] {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(qRgb(90, 90, 90));
        return image;
    }();

    // Scan storms: a small picture's scans under a huge claim, the claim "backed" by comments.
    for (const bool arithmetic : {true, false}) {
        const QString coder = arithmetic ? QStringLiteral("arithmetic") : QStringLiteral("huffman");
        const QByteArray storm = libjpegGrey(flat, arithmetic, manyScans(500));
        files += liar("jpeg-" + coder + "-progressive-22000-500-scans-comment-padded",
                      paddedWithComments(claiming(storm, 22000, 22000), 265 * 1024));
        files += liar("jpeg-" + coder + "-progressive-22000-500-scans", claiming(storm, 22000, 22000));
        files += liar("jpeg-" + coder + "-progressive-22000-10-scans-comment-padded",
                      paddedWithComments(claiming(libjpegGrey(flat, arithmetic, manyScans(10)), 22000, 22000), 265 * 1024));
        files += liar("jpeg-" + coder + "-baseline-16000-comment-padded",
                      paddedWithComments(claiming(libjpegGrey(flat, arithmetic, manyScans(1)), 16000, 16000), 300 * 1024));
    }
    // More scans than any file has, over a tiny picture; and fewer, which are only odd.
    files += liar("jpeg-8x8-600-scans", libjpegGrey(flat.copy(0, 0, 8, 8), false, manyScans(600)));
    files += loads("jpeg-8x8-400-scans", libjpegGrey(flat.copy(0, 0, 8, 8), false, manyScans(400)), {8, 8});

    // A true DC scan (a bit a block), then hundreds of valid scans of end-of-bands.
    for (const int side : {8000, 16000, 22000})
        files += liar(QStringLiteral("jpeg-progressive-%1-dc-then-300-eob-scans").arg(side), dcThenEndOfBands(side, side, 300));
    files += liar("jpeg-progressive-16000-dc-then-60-eob-scans", dcThenEndOfBands(16000, 16000, 60));
    // Its DC scan cut (it takes 500 KB): the claim is no longer carried.
    files += liar("jpeg-progressive-16000-dc-scan-cut", dcThenEndOfBands(16000, 16000, 5).left(250 * 1024));
    // With as many scans as an encoder writes, the same is a flat picture that loads.
    files += loads("jpeg-progressive-8000-dc-then-5-eob-scans", dcThenEndOfBands(8000, 8000, 5), {8000, 8000}, Cost::HonestBomb);

    // Sizes claimed by a small file.
    files += liar("jpeg-32x24-claiming-65500", samples::jpegClaiming(65500, 65500));
    files += liar("jpeg-32x24-claiming-16000", samples::jpegClaiming(16000, 16000));
    files += liar("jpeg-arithmetic-32x24-claiming-16000", claiming(libjpegGrey(busyPhoto(32, 24), true, manyScans(1)), 16000, 16000));

    // A 16000 x 16000 baseline picture (4 MB, one byte a block) whole, and cut short.
    const QByteArray striped = stripedBaseline(16000, 16000);
    files += loads("jpeg-baseline-16000-striped", striped, {16000, 16000}, Cost::HonestBomb);
    files += liar("jpeg-baseline-16000-cut-at-900k", striped.left(900 * 1024));
    files += liar("jpeg-baseline-16000-cut-in-half", striped.left(striped.size() / 2));
    files += liar("jpeg-baseline-16000-cut-in-half-end-marker-added", striped.left(striped.size() / 2) + "\xff\xd9");

    // Photos cut short and damaged, in each kind of coding.
    const QImage busy = busyPhoto(640, 480);
    using Settings = samples::JpegSettings;
    const QList<QPair<QString, QByteArray>> photos = {
        {"baseline", samples::jpeg(busy)},
        {"progressive", samples::jpeg(busy, Settings{90, 2, 2, true})},
        {"restarts", samples::jpeg(busy, Settings{90, 2, 2, false, false, 1})},
        {"arithmetic", samples::jpeg(busy, Settings{90, 2, 2, false, false, 0, true})},
    };
    for (const auto& [kind, photo] : photos) {
        files += liar("jpeg-" + kind + "-cut-in-half", photo.left(photo.size() / 2));
        files += liar("jpeg-" + kind + "-random-band", withRandomBand(photo, 256, 1));
    }

    // Sound files that look odd: they load.
    const QByteArray photo = samples::jpeg(busy);
    const QByteArray exif = samples::withExifOrientation(photo, 1);
    const qsizetype afterExif = 4 + qFromBigEndian<quint16>(exif.constData() + 4);
    QByteArray camera = exif.left(afterExif) + QByteArray(7, '\0') + exif.mid(afterExif);
    camera.insert(camera.indexOf(QByteArray("\xff\xdb", 2)), QByteArray("\0\0junk", 6));
    files += loads("jpeg-camera-stray-bytes-between-segments", camera, {640, 480});
    files += loads("jpeg-camera-two-bytes-before-end-marker", photo.chopped(2) + QByteArray("\x5a\xa5\xff\xd9", 4), {640, 480});
    files += loads("jpeg-scan-padded-with-zeros", photo.chopped(2) + QByteArray(1000, '\0') + QByteArray("\xff\xd9", 2), {640, 480});
    files += loads("jpeg-photo-with-300k-comment", paddedWithComments(photo, 300 * 1024), {640, 480});
    return files;
}

} // namespace hostile

#include "HostileBytes.h"
#include "HostileFiles.h"
#include "SampleFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <tiffio.h>

namespace hostile {
namespace {

struct Entry {
    quint16 tag, type;
    quint64 count, value;
};

// A TIFF of one directory written by hand, classic or BigTIFF, little-endian: `data` right after
// the header, then the directory (entries in the order given; values must fit in the entry).
QByteArray tiffByHand(bool big, const QByteArray& data, const QList<Entry>& entries)
{
    QByteArray out("II");
    const quint64 dataAt = big ? 16 : 8;
    const quint64 directory = dataAt + quint64(data.size());
    if (big) {
        bytes::le16(out, 43);
        bytes::le16(out, 8);
        bytes::le16(out, 0);
        bytes::le64(out, directory);
    } else {
        bytes::le16(out, 42);
        bytes::le32(out, quint32(directory));
    }
    out += data;
    if (big)
        bytes::le64(out, quint64(entries.size()));
    else
        bytes::le16(out, quint32(entries.size()));
    for (const Entry& entry : entries) {
        bytes::le16(out, entry.tag);
        bytes::le16(out, entry.type);
        if (big) {
            bytes::le64(out, entry.count);
            bytes::le64(out, entry.value);
        } else {
            bytes::le32(out, quint32(entry.count));
            bytes::le32(out, quint32(entry.value));
        }
    }
    if (big)
        bytes::le64(out, 0);
    else
        bytes::le32(out, 0);
    return out;
}

// One RGB strip of `stripBytes` claimed bytes at the data's start, for a width x height picture.
QByteArray oneStrip(bool big, quint32 width, quint32 height, quint32 compression, quint64 stripBytes, const QByteArray& data)
{
    const quint16 longType = big ? 16 : 4;
    return tiffByHand(big, data,
                      {{256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 1, 8}, {259, 3, 1, compression}, {262, 3, 1, 2},
                       {273, longType, 1, big ? 16u : 8u}, {277, 3, 1, 3}, {278, 4, 1, height}, {279, longType, 1, stripBytes}});
}

// A file libtiff writes itself (through a temporary file): `setUp` sets its fields, `row` fills
// each scanline.
QByteArray writtenByLibtiff(bool big, int width, int height, const std::function<void(TIFF*)>& setUp,
                            const std::function<void(int, QByteArray&)>& row, qsizetype rowBytes)
{
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath("written.tif"));
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFOpen(path.constData(), big ? "w8" : "w");
    if (tiff == nullptr)
        return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    setUp(tiff);
    QByteArray scanline(rowBytes, '\0');
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        row(y, scanline);
        ok = TIFFWriteScanline(tiff, scanline.data(), quint32(y), 0) == 1;
    }
    TIFFClose(tiff);
    QFile file(QString::fromLocal8Bit(path));
    return ok && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray faxG4White(int width, int height)
{
    return writtenByLibtiff(
        false, width, height,
        [height](TIFF* tiff) {
            TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, quint32(height));
        },
        [](int, QByteArray&) {}, (width + 7) / 8);
}

QByteArray deflatedGrey(bool big, int width, int height, int rowsPerStrip)
{
    return writtenByLibtiff(
        big, width, height,
        [&](TIFF* tiff) {
            TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, quint32(rowsPerStrip));
        },
        [](int y, QByteArray& row) {
            for (qsizetype x = 0; x < row.size(); ++x)
                row[x] = char((x * 7 + y * 3) & 0xff);
        },
        width);
}

// A 16000 x 12000 RGB picture in deflate strips of 16 rows, each strip claiming 1024 bytes: a
// zlib stream of its rows' zeros at deflate's best, then padding. The strips from `shortFrom` on
// hold a stream that ends after half their rows: libtiff finds it only as it decodes them.
QByteArray deflateStripsEndingShort(quint32 shortFrom)
{
    constexpr quint32 kWidth = 16000, kHeight = 12000, kRows = 16, kClaimed = 1024;
    constexpr quint32 kStrips = kHeight / kRows;
    constexpr qsizetype kStripBytes = qsizetype(kWidth) * 3 * kRows;
    QByteArray whole = qCompress(QByteArray(kStripBytes, '\0'), 9).mid(4); // without Qt's length
    QByteArray half = qCompress(QByteArray(kStripBytes / 2, '\0'), 9).mid(4);
    whole.resize(kClaimed, '\0');
    half.resize(kClaimed, '\0');
    QByteArray data;
    for (quint32 i = 0; i < kStrips; ++i)
        data += i >= shortFrom ? half : whole;
    const quint64 offsetsAt = 8 + quint64(data.size());
    for (quint32 i = 0; i < kStrips; ++i)
        bytes::le32(data, 8 + i * kClaimed);
    const quint64 countsAt = 8 + quint64(data.size());
    for (quint32 i = 0; i < kStrips; ++i)
        bytes::le32(data, kClaimed);
    return tiffByHand(false, data,
                      {{256, 4, 1, kWidth}, {257, 4, 1, kHeight}, {258, 3, 1, 8}, {259, 3, 1, 8}, {262, 3, 1, 2},
                       {273, 4, kStrips, offsetsAt}, {277, 3, 1, 3}, {278, 4, 1, kRows}, {279, 4, kStrips, countsAt}});
}

// A small grey BigTIFF whose tag `tag` holds `value` as a LONG8, far out of its range.
QByteArray bigTiffWithTag(quint16 tag, quint64 value, const QByteArray& data)
{
    QList<Entry> entries = {{256, 4, 1, 64}, {257, 4, 1, 48}, {258, 3, 1, 8}, {259, 3, 1, 1}, {262, 3, 1, 1},
                            {273, 16, 1, 16}, {277, 3, 1, 1}, {278, 4, 1, 48}, {279, 16, 1, quint64(data.size())}};
    for (Entry& entry : entries)
        if (entry.tag == tag)
            entry = {tag, 16, 1, value};
    return tiffByHand(true, data, entries);
}

} // namespace

QList<HostileFile> tiffFiles()
{
    QList<HostileFile> files;
    const QByteArray filler(2200, char(0x40));
    // A deflate strip claimed far beyond the file's 2.4 KB, in a BigTIFF and a classic TIFF.
    files.append({"tiff-bigtiff-strip-beyond-file", "tif", oneStrip(true, 16000, 16000, 8, quint64(1) << 32, filler),
                  Outcome::Fails});
    files.append({"tiff-strip-beyond-file", "tif", oneStrip(false, 16000, 16000, 8, 0xfff00000u, filler), Outcome::Fails});
    // Strips within the file, far too small for their rows at deflate's best: valid deflated data
    // of a few rows.
    const QByteArray deflated = qCompress(QByteArray(64000, '\0')).mid(4) + filler; // without Qt's length
    files.append({"tiff-bigtiff-small-strip", "tif", oneStrip(true, 16000, 16000, 8, quint64(deflated.size()), deflated),
                  Outcome::Fails});
    files.append({"tiff-small-strip", "tif", oneStrip(false, 16000, 16000, 8, quint64(deflated.size()), deflated),
                  Outcome::Fails});
    files.append({"tiff-bigtiff-claims-16000-uncompressed", "tif", oneStrip(true, 16000, 16000, 1, quint64(filler.size()), filler),
                  Outcome::Fails});
    files.append({"tiff-claims-16000", "tif", samples::tiffClaiming(16000, 16000), Outcome::Fails});
    // Tiles: 63 x 63 of 256 x 256 claimed, two given.
    files.append({"tiff-bigtiff-too-few-tiles", "tif",
                  tiffByHand(true, filler,
                             {{256, 4, 1, 16000}, {257, 4, 1, 16000}, {258, 3, 1, 8}, {259, 3, 1, 8}, {262, 3, 1, 1},
                              {277, 3, 1, 1}, {322, 3, 1, 256}, {323, 3, 1, 256}, {324, 16, 1, 16}, {325, 16, 1, 1000}}),
                  Outcome::Fails});
    // A strip offsets array that would lie far outside the file.
    files.append({"tiff-bigtiff-offsets-outside", "tif",
                  tiffByHand(true, filler,
                             {{256, 4, 1, 4000}, {257, 4, 1, 4000}, {258, 3, 1, 8}, {259, 3, 1, 8}, {262, 3, 1, 1},
                              {273, 16, 4000, quint64(1) << 40}, {277, 3, 1, 1}, {278, 4, 1, 1}, {279, 16, 4000, quint64(1) << 41}}),
                  Outcome::Fails});
    // Deflate strips that lie: every strip's data ends after half its rows, or only the last one's
    // (found after 768 MB of picture, unless the data is read through first).
    files.append({"tiff-deflate-strips-every-one-ends-short", "tif", deflateStripsEndingShort(0), Outcome::Fails});
    files.append({"tiff-deflate-strips-last-one-ends-short", "tif", deflateStripsEndingShort(12000 / 16 - 1), Outcome::Fails});
    // Numeric tags far out of their range (a compression code past 32 bits, a width, rows per
    // strip, bits per sample).
    const QByteArray grey(64 * 48, char(0x80));
    files.append({"tiff-bigtiff-compression-4360000000", "tif", bigTiffWithTag(259, 4360000000u, grey), Outcome::Fails});
    files.append({"tiff-bigtiff-width-2-pow-40", "tif", bigTiffWithTag(256, quint64(1) << 40, grey), Outcome::Fails});
    files.append({"tiff-bigtiff-rows-per-strip-2-pow-63", "tif", bigTiffWithTag(278, quint64(1) << 63, grey), Outcome::Fails});
    files.append({"tiff-bigtiff-bits-per-sample-65535", "tif", bigTiffWithTag(258, 65535, grey), Outcome::Fails});
    // Honest: small deflated pictures in both kinds; a 16000 x 16000 fax picture of some kilobytes.
    files.append({"tiff-deflate-honest", "tif", deflatedGrey(false, 300, 200, 16), Outcome::Loads, QSize(300, 200), Cost::Plain});
    files.append({"tiff-bigtiff-honest", "tif", deflatedGrey(true, 300, 200, 16), Outcome::Loads, QSize(300, 200), Cost::Plain});
    const QByteArray fax = faxG4White(16000, 16000);
    files.append({"tiff-g4-honest-16000", "tif", fax, Outcome::Loads, QSize(16000, 16000), Cost::HonestBomb});
    return files;
}

} // namespace hostile

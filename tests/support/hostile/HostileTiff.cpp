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
    // Honest: small deflated pictures in both kinds; a 16000 x 16000 fax picture of some kilobytes.
    files.append({"tiff-deflate-honest", "tif", deflatedGrey(false, 300, 200, 16), Outcome::Loads, QSize(300, 200), Cost::Plain});
    files.append({"tiff-bigtiff-honest", "tif", deflatedGrey(true, 300, 200, 16), Outcome::Loads, QSize(300, 200), Cost::Plain});
    const QByteArray fax = faxG4White(16000, 16000);
    files.append({"tiff-g4-honest-16000", "tif", fax, Outcome::Loads, QSize(16000, 16000), Cost::HonestBomb});
    return files;
}

} // namespace hostile

/*
 * Reads TIFF data from memory through libtiff, either row by row or as a trial decode of every
 * strip or tile. Both ways open the bytes with the same client callbacks, which keep their read
 * position in a Memory. The TiffRows constructor accepts a picture and prepares a one-row image of
 * matching layout; decode then refills that image for each row and passes it on. The trial decode
 * needs no TiffRows and keeps only the verdict.
 */
#include "TiffRows.h"

#include <cstring>
#include <vector>

#include <tiffio.h>

namespace quill {
namespace {

struct Memory {
    const QByteArray* data = nullptr;
    toff_t at = 0;
};

// Gives libtiff at most what is left and moves the position by that much: with 100 bytes, position
// 90 and a request for 20, it copies 10 and stops at 100. A short count is how libtiff learns that
// the data ended.
tsize_t readMemory(thandle_t handle, tdata_t out, tsize_t count)
{
    auto* memory = static_cast<Memory*>(handle);
    const toff_t size = toff_t(memory->data->size());
    const toff_t available = memory->at < size ? size - memory->at : 0;
    const toff_t taken = std::min<toff_t>(toff_t(count), available);
    std::memcpy(out, memory->data->constData() + memory->at, size_t(taken));
    memory->at += taken;
    return tsize_t(taken);
}

tsize_t writeNothing(thandle_t, tdata_t, tsize_t)
{
    return -1;
}

// The position may land beyond the end; readMemory then finds nothing available and returns 0.
toff_t seekMemory(thandle_t handle, toff_t offset, int whence)
{
    auto* memory = static_cast<Memory*>(handle);
    const toff_t base = whence == SEEK_CUR ? memory->at : whence == SEEK_END ? toff_t(memory->data->size()) : 0;
    memory->at = base + offset;
    return memory->at;
}

// The bytes belong to the caller, so closing releases nothing here.
int closeNothing(thandle_t)
{
    return 0;
}

toff_t sizeOfMemory(thandle_t handle)
{
    return toff_t(static_cast<Memory*>(handle)->data->size());
}

} // namespace

// libtiff holds a pointer to memory for as long as tiff is open, so both live in this one heap
// object, whose address stays fixed.
struct TiffRows::State {
    Memory memory;
    TIFF* tiff = nullptr;
    QSize size;
    QImage row;
    bool valid = false;
};

TiffRows::TiffRows(const QByteArray& data) : state_(std::make_unique<State>())
{
    State& s = *state_;
    s.memory.data = &data;
    s.tiff = TIFFClientOpen("photo", "rm", &s.memory, readMemory, writeNothing, seekMemory, closeNothing, sizeOfMemory,
                            nullptr, nullptr);
    // Each early return leaves valid false and size unset; a handle already opened is still closed
    // by the destructor.
    if (s.tiff == nullptr)
        return;
    quint32 width = 0, height = 0;
    quint16 bits = 1, samples = 1, photometric = 0, orientation = ORIENTATION_TOPLEFT, planar = PLANARCONFIG_CONTIG;
    if (TIFFIsTiled(s.tiff) || !TIFFGetField(s.tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(s.tiff, TIFFTAG_IMAGELENGTH, &height)
        || !TIFFGetField(s.tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        return;
    TIFFGetFieldDefaulted(s.tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(s.tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(s.tiff, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(s.tiff, TIFFTAG_PLANARCONFIG, &planar);
    // The upper limits keep the casts to int below from overflowing.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu || samples != 1
        || orientation != ORIENTATION_TOPLEFT || planar != PLANARCONFIG_CONTIG)
        return;
    const bool whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
    if (bits == 1 && (whiteIsZero || photometric == PHOTOMETRIC_MINISBLACK)) {
        s.row = QImage(int(width), 1, QImage::Format_Mono);
        const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
        // The bits are stored as the file has them; only the colour table's order says whether 0
        // is white or black.
        s.row.setColorTable(whiteIsZero ? QList<QRgb>{white, black} : QList<QRgb>{black, white});
    } else if (bits == 8 && photometric == PHOTOMETRIC_MINISBLACK) {
        s.row = QImage(int(width), 1, QImage::Format_Grayscale8);
    } else {
        return;
    }
    // TIFFReadScanline writes a whole scanline without knowing the buffer's length, so the row
    // must be at least that long. A bilevel row 10 pixels wide takes 2 bytes, and QImage pads its
    // line to 4.
    if (s.row.isNull() || TIFFScanlineSize(s.tiff) > s.row.bytesPerLine())
        return;
    s.size = QSize(int(width), int(height));
    s.valid = true;
}

TiffRows::~TiffRows()
{
    if (state_->tiff != nullptr)
        TIFFClose(state_->tiff);
}

bool TiffRows::isValid() const
{
    return state_->valid;
}

QSize TiffRows::size() const
{
    return state_->size;
}

bool TiffRows::decode(const std::function<void(int, const QImage&)>& row)
{
    State& s = *state_;
    if (!s.valid)
        return false;
    for (int y = 0; y < s.size.height(); ++y) {
        // scanLine detaches the image if the callback kept a copy, so a kept row is not
        // overwritten by the next.
        if (TIFFReadScanline(s.tiff, s.row.scanLine(0), quint32(y), 0) != 1)
            return false;
        row(y, s.row);
    }
    return true;
}

namespace {

// The most memory one strip or tile may take while the data is read through.
constexpr tmsize_t kMostPieceBytes = tmsize_t(64) << 20;

bool piecesDecode(TIFF* tiff)
{
    quint16 compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_OJPEG)
        return true; // keeps its data where it likes: left to the decoder
    const bool tiled = TIFFIsTiled(tiff);
    const tmsize_t size = tiled ? TIFFTileSize(tiff) : TIFFStripSize(tiff);
    // Checked before the buffer is allocated, since the size comes from the file's own header.
    if (size <= 0 || size > kMostPieceBytes)
        return true;
    std::vector<uchar> piece(static_cast<size_t>(size));
    const quint32 pieces = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    for (quint32 i = 0; i < pieces; ++i) {
        // Each piece overwrites the last in the same buffer; only a negative result, libtiff's
        // error value, counts as failure.
        const tmsize_t decoded = tiled ? TIFFReadEncodedTile(tiff, i, piece.data(), size)
                                       : TIFFReadEncodedStrip(tiff, i, piece.data(), size);
        if (decoded < 0)
            return false;
    }
    return true;
}

} // namespace

bool tiffDataHolds(const QByteArray& data)
{
    Memory memory;
    memory.data = &data;
    TIFF* tiff = TIFFClientOpen("photo", "rm", &memory, readMemory, writeNothing, seekMemory, closeNothing, sizeOfMemory,
                                nullptr, nullptr);
    if (tiff == nullptr)
        return true;
    const bool holds = piecesDecode(tiff);
    // Closed while memory is still in scope, as the handle points to it.
    TIFFClose(tiff);
    return holds;
}

} // namespace quill

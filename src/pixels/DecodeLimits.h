#pragma once

#include <QSize>
#include <QtGlobal>

namespace quill {

// Pictures with a longer side are scaled down on loading, proportions kept.
inline constexpr int kLargestPictureSide = 16384;

// The most memory one decode may take: a largest-side square at 32 bits per pixel (1 GiB). A file
// whose header asks for more fails to load instead of exhausting memory; a JPEG is decoded at a
// reduced scale instead.
inline constexpr qint64 kDecodeByteBudget = qint64(kLargestPictureSide) * kLargestPictureSide * 4;

// A run's one memory budget for the decodes of all its photos at once (the converter's, see
// cli/MemoryBudget.h): a decode reserves what it is about to allocate before it allocates it,
// waiting while the other photos' decodes hold the budget. Kept until the photo's job ends.
class DecodeMemory {
public:
    virtual void reserve(qint64 bytes) = 0;

protected:
    ~DecodeMemory() = default;
};

struct LoadOptions {
    int largestSide = kLargestPictureSide;
    // When > 0, the caller only needs the picture reduced to fit this square and does the
    // reduction itself: a JPEG then comes as libjpeg's own output at the smallest DCT scale n/8
    // (n = 1...8) whose longer side reaches this, with no resampling at all; other formats come
    // whole. Never smaller than this, unless the picture itself is.
    int reduceForTarget = 0;
    // Bytes one decode may allocate (see kDecodeByteBudget).
    qint64 byteBudget = kDecodeByteBudget;
    // A picture over the budget fails with a message that says so (the converter's), instead of
    // the plain "Loading bitmap failed (path)." (the desktop's).
    bool explainTooLarge = false;
    // The run's budget to reserve each decode's memory from; none: no reserving.
    DecodeMemory* memory = nullptr;
};

// Reserves `bytes` from the options' budget, if they have one, before a decode allocates them.
inline void reserveDecodeMemory(const LoadOptions& options, qint64 bytes)
{
    if (options.memory != nullptr)
        options.memory->reserve(bytes);
}

// A picture decoded whole is filled as its data is read. Up to kTrustedPictureBytes, or with at
// least one byte of data for kMostPictureBytesPerDataByte bytes of picture (a photo has one for
// every 2 to 20), it is decoded at once; beyond, damaged or missing data would show only after much
// of the picture was allocated and filled, so its data is read through first without keeping the
// picture (JPEG at 1/8 scale, PNG and TIFF row by row or strip by strip).
inline constexpr qint64 kTrustedPictureBytes = qint64(64) << 20;
inline constexpr qint64 kMostPictureBytesPerDataByte = 32;

inline bool outgrowsItsData(qint64 pictureBytes, qint64 dataBytes)
{
    return pictureBytes > kTrustedPictureBytes && pictureBytes / kMostPictureBytesPerDataByte > dataBytes;
}

// `size` scaled to fit a side x side square, proportions kept, rounded to the nearest, no side
// below 1: the size a picture with a longer side above largestSide is loaded at.
QSize fittedInto(QSize size, int side);

} // namespace quill

#pragma once

#include <QImage>
#include <QString>

namespace quill {

// Pictures with a longer side are scaled down on loading, proportions kept.
inline constexpr int kLargestPictureSide = 16384;

// The most memory one decode may take: a largest-side square at 32 bits per pixel (1 GiB). A file
// whose header asks for more fails to load instead of exhausting memory; a JPEG is decoded at a
// reduced scale instead.
inline constexpr qint64 kDecodeByteBudget = qint64(kLargestPictureSide) * kLargestPictureSide * 4;

struct LoadOptions {
    int largestSide = kLargestPictureSide;
    // When > 0, the caller only needs the picture reduced to fit this square and does the
    // reduction itself: a JPEG then comes as libjpeg's own output at the smallest DCT scale n/8
    // (n = 1...8) whose longer side reaches this, with no resampling at all; other formats come
    // whole. Never smaller than this, unless the picture itself is.
    int reduceForTarget = 0;
    // Bytes one decode may allocate (see kDecodeByteBudget).
    qint64 byteBudget = kDecodeByteBudget;
};

// Sets up what loading needs process-wide, once: Qt's decoders may allocate up to
// kDecodeByteBudget (Qt's own limit, 128 MB, is too little for a 40-megapixel photo). Programs
// that load on several threads call it before starting them, so that no thread changes the
// setting while another decodes; loadPicture calls it too, which then changes nothing.
void prepareLoading();

// True when the file name's extension (any letter case) has a decoder:
// .bmp .jpg .jpeg .png .gif .tif .tiff .ico .wmp.
bool hasDecoderFor(const QString& path);

// Decodes the file chosen by its extension alone into 32-bit premultiplied ARGB, upright
// (the orientation tag applied). Throws quill::Error: the file-open error when the file cannot
// be opened, "Loading bitmap failed (path)." when no decoder takes the name or the content.
QImage loadPicture(const QString& path, const LoadOptions& options = {});

} // namespace quill

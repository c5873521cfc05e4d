#pragma once

#include "DecodeLimits.h"
#include "Pixels.h"

#include <QSize>

#include <memory>

class QIODevice;

namespace quill {

// Where a decode puts its rows: it asks for the memory of row y (width pixels of premultiplied
// ARGB32), writes the row there, then reports it done. Up to kMostRowsAtOnce rows are asked for
// before the first of them is done; a row's memory may be reused once it is done.
class RowSink {
public:
    static constexpr int kMostRowsAtOnce = 16;
    virtual ~RowSink() = default;
    virtual quint32* rowFor(int y) = 0;
    virtual void rowDone(int y) = 0;
};

// A JPEG file opened for decoding, row by row: the header read, the size claim checked against
// the file and the DCT scale chosen, as decodeJpeg does.
class JpegReader {
public:
    JpegReader(QIODevice& file, const LoadOptions& options);
    ~JpegReader();
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // False when libjpeg rejects the header, when the file is too small for the picture its
    // header claims, or when no DCT scale fits options.byteBudget.
    bool isValid() const { return !decodedSize_.isEmpty(); }
    QSize storedSize() const { return storedSize_; }   // in full, as stored (not turned upright)
    QSize decodedSize() const { return decodedSize_; } // as the rows come (not turned upright)
    int orientation() const { return orientation_; }   // the Exif orientation (0 without one)

    // True when the rows come from one scan as it is read and the decoded picture is large, and
    // far larger than the file's data: data cut short or damaged would fill much of the picture
    // before the fault shows. decodeJpeg then reads the data through at the smallest scale first.
    bool outgrowsItsData() const;

    // Decodes every row into `sink`, top to bottom; once. False when the data is damaged or ends
    // before the picture does (see decodeJpeg).
    bool decode(RowSink& sink);

private:
    struct Session;
    std::unique_ptr<Session> session_;
    QSize storedSize_;
    QSize decodedSize_;
    int orientation_ = 0;
    qint64 entropyBytes_ = 0;
};

// Decodes a JPEG file with libjpeg into 32-bit premultiplied ARGB, upright (the Exif orientation
// applied as Qt's JPEG reader applies it). Returns an empty picture when libjpeg rejects the file,
// when the file is too small for the picture its header claims, when its data ends before the
// picture does, when it carries a warning that means damaged picture data, or when no DCT scale
// fits options.byteBudget.
//
// The size: with options.reduceForTarget > 0, libjpeg's own output at the scale n/8 (n = 1...8)
// with the smallest n whose longer side reaches the target, not resampled at all; otherwise the
// stored size. Either way at a smaller scale when the budget needs it. A longer side above
// options.largestSide is left to the caller, decoded at the smallest scale that still reaches it.
PixelImage decodeJpeg(QIODevice& file, const LoadOptions& options);

// The size of the JPEG's picture decoded in full and turned upright, from its header alone (no
// picture data is decoded); an empty size when libjpeg rejects the header.
QSize uprightJpegSize(QIODevice& file);

} // namespace quill

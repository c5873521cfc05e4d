#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

namespace quill {

// Where decoded rows go: rowFor(y) gives the memory row y is written to, rowDone(y) says it is
// complete. Rows come in order; for an interlaced picture all rows are written in every pass and
// rowDone comes after the last, so their memory must then hold the whole picture.
class PngRowSink {
public:
    virtual ~PngRowSink() = default;
    virtual uchar* rowFor(int y) = 0;
    virtual void rowDone(int y) = 0;
};

// A PNG held in memory, decoded with libpng once, in one pass, into 8-bit ARGB (Format_ARGB32) or,
// for 16-bit samples, Format_RGBA64: the formats and values Qt's PNG decoder gives, with palettes,
// grey and transparency expanded. libpng's complaints are kept quiet. Inflation stops with the
// picture's last row: compressed data beyond it, and text and profile chunks, are never inflated.
class PngDecoder {
public:
    explicit PngDecoder(const QByteArray& data); // reads the header; data must outlive this
    ~PngDecoder();
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    bool isValid() const; // the header was read
    QSize size() const;
    QImage::Format format() const;
    int bytesPerPixel() const; // 4 or 8
    bool isInterlaced() const;

    // Decodes every row into the sink; false when the data is damaged or cut short. Once only.
    bool decode(PngRowSink& sink);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Whether the data decodes to the picture's last row: every row decoded into one row of memory
// and dropped (see outgrowsItsData).
bool pngDataHolds(const QByteArray& data);

// The whole picture, or a null one when the data is damaged or the picture at its bytes per pixel
// would take more than byteBudget.
QImage decodePng(const QByteArray& data, qint64 byteBudget);

} // namespace quill

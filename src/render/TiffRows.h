#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

namespace quill {

// A TIFF held in memory whose first picture libtiff can give scanline by scanline in the layout
// Qt's TIFF decoder gives it: bilevel (Format_Mono, 0 white or black as the file says) or 8-bit
// grey (Format_Grayscale8), in strips, stored upright. Anything else is not taken (isValid false)
// and is decoded whole. libtiff's complaints are kept quiet (see prepareLoading).
class TiffRows {
public:
    explicit TiffRows(const QByteArray& data); // data must outlive this
    ~TiffRows();
    TiffRows(const TiffRows&) = delete;
    TiffRows& operator=(const TiffRows&) = delete;

    bool isValid() const;
    QSize size() const;

    // Each row in turn as a one-row picture, until the last or the first that does not decode
    // (then false).
    bool decode(const std::function<void(int, const QImage&)>& row);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Whether every strip or tile of the TIFF's first picture decodes, each into one piece of memory
// that is dropped (see outgrowsItsData): data that ends early or is damaged fails before a
// decoder allocates and fills the picture. True when libtiff cannot open the file or cannot read
// it so (old-style JPEG, a piece over 64 MB): the decoder then decides.
bool tiffDataHolds(const QByteArray& data);

} // namespace quill

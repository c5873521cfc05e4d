#pragma once

#include <QSize>
#include <QtGlobal>

#include <memory>

namespace quill {

// Pixels to read: 32-bit premultiplied ARGB (0xAARRGGBB in native order), row by row; `stride`
// is the distance between rows in pixels. Does not own them.
struct PixelView {
    const quint32* pixels = nullptr;
    int width = 0;
    int height = 0;
    qsizetype stride = 0;

    bool isEmpty() const { return pixels == nullptr || width <= 0 || height <= 0; }
    QSize size() const { return {width, height}; }
    const quint32* row(int y) const { return pixels + qsizetype(y) * stride; }
};

// A picture of 32-bit premultiplied ARGB pixels that owns them, rows packed (stride = width).
// The engine's own pictures: everything that turns a photo into cells works on these, so that
// making text needs no GUI library. Moves, never copies implicitly.
class PixelImage {
public:
    PixelImage() = default;
    // Uninitialised pixels; throws std::bad_alloc when they do not fit in memory.
    PixelImage(int width, int height);

    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    QSize size() const { return {width_, height_}; }
    quint32* row(int y) { return pixels_.get() + qsizetype(y) * width_; }
    const quint32* row(int y) const { return pixels_.get() + qsizetype(y) * width_; }
    PixelView view() const { return {pixels_.get(), width_, height_, width_}; }
    void fill(quint32 pixel);

    // A packed copy of `view`'s pixels.
    static PixelImage copyOf(PixelView view);

    // Hands the pixels to the caller, who frees them with delete[]; the picture is then empty.
    quint32* release();

private:
    std::unique_ptr<quint32[]> pixels_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace quill

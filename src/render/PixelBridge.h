#pragma once

#include "Pixels.h"

#include <QImage>

namespace quill {

// Between the engine's pixel pictures and QImage.

// The pixels of a premultiplied ARGB32 picture, read in place. `picture` must have that format
// (see asPremultiplied) and outlive the view.
PixelView viewOf(const QImage& picture);

// `picture` in premultiplied ARGB32: itself when it already is, otherwise converted.
QImage asPremultiplied(const QImage& picture);

// A copy of `picture` (any format) as premultiplied ARGB32 pixels.
PixelImage pixelsOf(const QImage& picture);

// A QImage that takes `picture`'s pixels over without copying them; null when it is empty.
QImage toImage(PixelImage&& picture);

} // namespace quill

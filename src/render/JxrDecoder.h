#pragma once

#include <QByteArray>
#include <QImage>

namespace quill {

// Decodes a JPEG XR picture (".wmp") held in memory into 32-bit premultiplied ARGB, alpha kept
// when the file has it. Returns a null picture when the data is not JPEG XR or is damaged, when its
// pixel layout has no conversion to 8-bit RGB, RGBA or grey, or when decoding it would take more
// than byteBudget bytes.
QImage decodeJpegXr(const QByteArray& data, qint64 byteBudget);

} // namespace quill

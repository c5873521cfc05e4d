#pragma once

#include <QImage>
#include <QString>

namespace picturefiles {

// Pixel layouts the JPEG XR test files are written in.
enum class JxrLayout { Rgb24, Bgra32, Gray8 };

// Writes `picture` as a lossless JPEG XR file with libjxr's encoder; false when libjxr fails.
bool writeJpegXr(const QImage& picture, JxrLayout layout, const QString& path);

} // namespace picturefiles

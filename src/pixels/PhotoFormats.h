#pragma once

#include <QString>
#include <QStringList>

namespace quill {

// The extensions that have a decoder, with their dots: ".bmp", ".jpg", ...
QStringList photoExtensions();

// True when the file name's extension (any letter case) has a decoder:
// .bmp .jpg .jpeg .png .gif .tif .tiff .ico .wmp.
bool hasDecoderFor(const QString& path);

// True when the extension (any letter case) names a JPEG: .jpg or .jpeg.
bool hasJpegExtension(const QString& path);

} // namespace quill

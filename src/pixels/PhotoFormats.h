#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace quill {

// One extension that has a decoder. Everything that names photos by extension is made from
// this table or checked against it: the loader, the converter's help and folder listing, the
// desktop entry's MIME types, the bash completion and the open dialog's filter.
struct PhotoFormat {
    const char* extension;  // without the dot, in lower case
    const char* qtReader;   // the Qt image reader that decodes it; nullptr where one of our own does
    const char* mimeTypes;  // as a desktop entry lists them: separated by semicolons
};

// Every photo extension, in the order the open dialog's filter lists them.
std::span<const PhotoFormat> photoFormats();

// The extensions that have a decoder, with their dots: ".bmp", ".jpg", ...
QStringList photoExtensions();

// The table's row for the file name's extension (any letter case); nullptr when none decodes it.
const PhotoFormat* photoFormatOf(const QString& path);

// True when the file name's extension (any letter case) has a decoder:
// .bmp .jpg .jpeg .png .gif .tif .tiff .ico .wmp.
bool hasDecoderFor(const QString& path);

// True when the extension (any letter case) names a JPEG: .jpg or .jpeg.
bool hasJpegExtension(const QString& path);

} // namespace quill

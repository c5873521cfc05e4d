#pragma once

#include "DecodeLimits.h"
#include "PhotoFormats.h"
#include "Pixels.h"

#include <QSize>
#include <QString>

namespace quill {

// The JPEG file at `path` decoded as the picture loader decodes every JPEG (see decodeJpeg), its
// longer side at most options.largestSide. Throws quill::Error: the file-open error when the file
// cannot be opened, "Loading bitmap failed (path)." when it does not decode.
PixelImage loadJpegFile(const QString& path, const LoadOptions& options = {});

// The size of the JPEG at `path` decoded in full and upright, from its header alone; an empty
// size when the file cannot be opened or its header is rejected.
QSize uprightJpegFileSize(const QString& path);

} // namespace quill

#pragma once

#include "ConverterOptions.h"
#include "PictureEngine.h"

#include <QString>

namespace quill {

// Converts one photo into the outputs the options ask for, all from one grid: a JPEG's text rows
// in the engine's core, everything else through the picture engine. Throws quill::Error with the
// loader's message when the photo cannot be read, and when it leaves nothing to draw.
ConvertedPhoto convertPhoto(const QString& photo, const ConversionOptions& options);

} // namespace quill

#pragma once

#include "ArtGrid.h"
#include "ConverterOptions.h"
#include "DecodeLimits.h"
#include "PictureEngine.h"

#include <QString>

namespace quill {

// How a photo is decoded for the options: by default a JPEG at the smallest DCT scale that covers
// twice the target (the grid's one area-averaging step does the rest); with --exact in full.
LoadOptions loadOptionsFor(const ConverterOptions& options);

// The grid of a photo's work picture (reduced, and for the text model lit by options.light) as the
// options make it, its cells measured when `metrics` are given. Throws quill::Error when the photo
// leaves nothing to draw.
ArtGrid gridForOptions(const QString& photoName, const WorkPicture& work, const ConverterOptions& options,
                       CellMetrics metrics = {});

// The JPEG `photo` decoded, lit (text model) and reduced for the options, row by row as libjpeg
// decodes it (see loadLitReducedJpegFile). Throws quill::Error with the loader's message.
WorkPicture workPictureOfJpeg(const QString& photo, const ConverterOptions& options);

// True when converting `photo` needs nothing but the engine's core: the text model's text rows of
// a JPEG. Everything else goes to the picture engine.
bool convertsWithoutDrawing(const QString& photo, const ConverterOptions& options);

// Converts one photo into the outputs the options ask for, all from one grid. Throws quill::Error
// with the loader's message when the photo cannot be read, and when it leaves nothing to draw.
ConvertedPhoto convertPhoto(const QString& photo, const ConverterOptions& options);

} // namespace quill

#pragma once

#include "ArtGrid.h"
#include "ConversionOptions.h"
#include "DecodeLimits.h"

#include <QString>

#include <optional>

namespace quill {

// How a photo is decoded for the options: by default a JPEG at the smallest DCT scale that covers
// twice the target (the grid's one area-averaging step does the rest); with --exact in full.
LoadOptions loadOptionsFor(const ConversionOptions& options);

// The text model's options for the cells: channel, ramp (reversed for --invert), ink.
TextOnlyOptions textOnlyOptionsFor(const ConversionOptions& options);

// `grid` itself; throws quill::Error when it has no cells ("PHOTO: the photo has nothing to draw.").
ArtGrid requireCells(ArtGrid grid, const QString& photoName);

// The light the options' model adds to the photo: the text model's, none for the colour model.
std::optional<int> addedLight(const ConversionOptions& options);

// The grid of a photo's work picture (reduced, and for the text model lit by options.light) as the
// options make it, its cells measured when `metrics` are given. Throws quill::Error when the photo
// leaves nothing to draw.
ArtGrid gridForOptions(const QString& photoName, const WorkPicture& work, const ConversionOptions& options,
                       CellMetrics metrics = {});

// The grid of the text outputs: gridForOptions's, or with options.textCells one cell per cell of
// the work picture's content fitted into them (fittedCells), the picture scaled onto it.
ArtGrid textGridForOptions(const QString& photoName, const WorkPicture& work, const ConversionOptions& options,
                           CellMetrics metrics = {});

// The text outputs' cells in options.symbols (blocks or braille; nullopt for ASCII, whose cells
// are the text grid's), fitted as the text grid is, or one pixel of the work picture's content per
// pixel of a cell; `background` is the model's (coloured braille is drawn on black).
std::optional<CellArt> symbolArtForOptions(const WorkPicture& work, const ConversionOptions& options,
                                           quint32 background);

// The JPEG `photo` decoded, lit (text model) and reduced for the options, row by row as libjpeg
// decodes it (see loadLitReducedJpegFile). Throws quill::Error with the loader's message.
WorkPicture workPictureOfJpeg(const QString& photo, const ConversionOptions& options);

// True when converting `photo` needs nothing but the engine's core: a JPEG, the text model with
// none of its faithful choices, and only outputs the core makes (the table's OutputMaker::Core).
bool convertsWithoutDrawing(const QString& photo, const ConversionOptions& options);

} // namespace quill

/*
 * Picks one of two routes for a photo: the picture engine, or, when the text rows need no drawing,
 * a grid computed here and sampled into text.
 */
#include "Conversion.h"

#include "ConversionPlan.h"
#include "DrawingModuleLoader.h"
#include "PhotoFile.h"
#include "PhotoFormats.h"
#include "TextSampling.h"
#include "WorkingMemory.h"

namespace quill {

ConvertedPhoto convertPhoto(const QString& photo, const ConversionOptions& options)
{
    // A FIFO, a device or a socket is refused before anything opens it.
    if (hasDecoderFor(photo))
        requirePhotoFile(photo);
    if (!convertsWithoutDrawing(photo, options)) {
        if (options.wants(OutputKind::Jpeg) || options.wants(OutputKind::Png))
            prepareHeapForPictures();
        return pictureEngine().convertPhoto(photo, options);
    }

    const ArtGrid grid = gridForOptions(photo, workPictureOfJpeg(photo, options), options);
    ConvertedPhoto converted;
    converted.setPhotoSize(grid.photoSize);
    // Text is the only output set on this route, so convertsWithoutDrawing must turn down options
    // that want another one.
    converted.setOutput(OutputKind::Text, sampleTextRows(grid.textRows(), options.textAspect));
    return converted;
}

} // namespace quill

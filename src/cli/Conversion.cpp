#include "Conversion.h"

#include "ConversionPlan.h"
#include "CoreOutputs.h"
#include "DrawingModuleLoader.h"
#include "PhotoFile.h"
#include "PhotoFormats.h"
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
    for (const OutputKind kind : options.outputs)
        converted.setOutput(kind, coreOutput(kind, grid, options));
    return converted;
}

} // namespace quill

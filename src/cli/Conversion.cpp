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

    // The core makes only text outputs: the text grid is the only one needed.
    const WorkPicture work = workPictureOfJpeg(photo, options);
    const ArtGrid grid = textGridForOptions(photo, work, options);
    const std::optional<CellArt> symbols = symbolArtForOptions(work, options, grid.background());
    ConvertedPhoto converted;
    converted.setPhotoSize(grid.photoSize);
    for (const OutputKind kind : options.outputs)
        converted.setOutput(kind, coreOutput(kind, grid, options, symbols ? &*symbols : nullptr));
    return converted;
}

} // namespace quill

#include "Conversion.h"

#include "ConversionPlan.h"
#include "DrawingModuleLoader.h"
#include "TextSampling.h"
#include "WorkingMemory.h"

namespace quill {

ConvertedPhoto convertPhoto(const QString& photo, const ConversionOptions& options)
{
    if (!convertsWithoutDrawing(photo, options)) {
        if (options.wants(OutputKind::Jpeg) || options.wants(OutputKind::Png))
            prepareHeapForPictures();
        return pictureEngine().convertPhoto(photo, options);
    }

    const ArtGrid grid = gridForOptions(photo, workPictureOfJpeg(photo, options), options);
    ConvertedPhoto converted;
    converted.setPhotoSize(grid.photoSize);
    converted.setOutput(OutputKind::Text, sampleTextRows(grid.textRows(), options.textAspect));
    return converted;
}

} // namespace quill

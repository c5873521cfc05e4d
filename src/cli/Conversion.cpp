#include "Conversion.h"

#include "ConversionPlan.h"
#include "CoreOutputs.h"
#include "DrawingModuleLoader.h"
#include "PhotoFile.h"
#include "PhotoFormats.h"
#include "WorkingMemory.h"

namespace quill {

EarlyWorkPicture::EarlyWorkPicture(const QString& photo, const ConversionOptions& options)
    : photo_(photo), work_(std::async(std::launch::async, [photo, options] {
          requirePhotoFile(photo);
          return workPictureOfJpeg(photo, options);
      }))
{
}

EarlyWorkPicture::~EarlyWorkPicture()
{
    if (work_.valid())
        work_.wait();
}

WorkPicture EarlyWorkPicture::take()
{
    return work_.get();
}

ConvertedPhoto convertPhoto(const QString& photo, const ConversionOptions& options, EarlyWorkPicture* early)
{
    // A FIFO, a device or a socket is refused before anything opens it.
    if (hasDecoderFor(photo))
        requirePhotoFile(photo);
    if (early != nullptr && early->photo() != photo)
        early = nullptr;
    if (!convertsWithoutDrawing(photo, options)) {
        if (options.wants(OutputKind::Jpeg) || options.wants(OutputKind::Png))
            prepareHeapForPictures();
        if (early != nullptr)
            return pictureEngine().convertWorkPicture(photo, [early] { return early->take(); }, options);
        return pictureEngine().convertPhoto(photo, options);
    }

    const ArtGrid grid = gridForOptions(photo, early != nullptr ? early->take() : workPictureOfJpeg(photo, options), options);
    ConvertedPhoto converted;
    converted.setPhotoSize(grid.photoSize);
    for (const OutputKind kind : options.outputs)
        converted.setOutput(kind, coreOutput(kind, grid, options));
    return converted;
}

} // namespace quill

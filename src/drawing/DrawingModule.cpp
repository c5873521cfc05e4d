// The drawing module: the converter loads it for conversions that draw (see PictureEngine.h).
#include "PictureConversion.h"

extern "C" Q_DECL_EXPORT quill::PictureEngine* quillmarkPictureEngine()
{
    return &quill::drawingEngine();
}

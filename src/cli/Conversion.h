#pragma once

#include "ConverterOptions.h"
#include "GridPlan.h"
#include "PictureEngine.h"

#include <QString>

#include <future>

namespace quill {

// A JPEG's work picture (workPictureOfJpeg) made on a thread of its own from the moment this is
// made: a single photo is decoded while the drawing module loads, the GUI application starts and
// the fonts are registered. The photo is checked to be a regular file first, as convertPhoto does.
class EarlyWorkPicture {
public:
    EarlyWorkPicture(const QString& photo, const ConversionOptions& options);
    ~EarlyWorkPicture(); // waits for the decoding thread
    EarlyWorkPicture(const EarlyWorkPicture&) = delete;
    EarlyWorkPicture& operator=(const EarlyWorkPicture&) = delete;

    const QString& photo() const { return photo_; }
    // Waits for it; throws what making it threw. Once only.
    WorkPicture take();

private:
    QString photo_;
    std::future<WorkPicture> work_;
};

// Converts one photo into the outputs the options ask for, all from one grid: a JPEG's text rows
// in the engine's core, everything else through the picture engine. Throws quill::Error with the
// loader's message when the photo cannot be read, and when it leaves nothing to draw. `early`,
// when given, is this photo's work picture, made with the same options.
ConvertedPhoto convertPhoto(const QString& photo, const ConversionOptions& options, EarlyWorkPicture* early = nullptr);

} // namespace quill

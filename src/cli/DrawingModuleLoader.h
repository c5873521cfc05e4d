#pragma once

#include "PictureEngine.h"

namespace quill {

// The engine in use: the one given to usePictureEngine, or else the drawing module installed with
// the converter, loaded on the first call. Throws quill::Error when the module cannot be loaded.
PictureEngine& pictureEngine();

// Makes `engine` the one in use, for programs and tests that link the drawing code themselves.
void usePictureEngine(PictureEngine& engine);

} // namespace quill

#pragma once

namespace quill {

// Makes the files this library bundles (render.qrc: the fonts, the logos) readable under
// ":/quillmark/". A static library's resources are registered only when asked; any thread may ask,
// any number of times.
void useRenderResources();

} // namespace quill

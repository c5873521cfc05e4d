#pragma once

#include <QString>

namespace quill {

// Makes the folder `path` and the folders above it that are missing, as `mkdir -p` does (the
// name's bytes kept, see FileNames.h). Throws quill::Error naming the folder and the system's
// reason when one cannot be made.
void makeFolders(const QString& path);

} // namespace quill

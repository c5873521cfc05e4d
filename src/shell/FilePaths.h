#pragma once

#include <QString>

namespace quill {

// The folder part of a path: everything up to and including its last "/"; empty when it has none.
QString folderPart(const QString& path);

} // namespace quill

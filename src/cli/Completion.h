#pragma once

#include <QString>

namespace quill {

// The bash completion of quillmark-convert, made from the table of options: every name after "-",
// a Word's or List's values, files (by suffix where an option takes only some), folders, and
// photos by their extensions. tools/make-completion writes it for the package.
QString bashCompletion();

} // namespace quill

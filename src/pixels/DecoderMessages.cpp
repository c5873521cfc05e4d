#include "DecoderMessages.h"

#include <cstring>

namespace quill {

bool isDecoderMessage(const QMessageLogContext& context, const QString& message)
{
    // Qt's decoders log in their own categories ("qt.gui.imageio", "qt.gui.imageio.jpeg", and the
    // plugins' "qt.imageformats..."); a few of their lines go to the default category.
    const char* category = context.category != nullptr ? context.category : "";
    if (std::strncmp(category, "qt.gui.imageio", 14) == 0 || std::strncmp(category, "qt.imageformats", 15) == 0)
        return true;
    if (std::strcmp(category, "default") != 0 && *category != '\0')
        return false;
    return message.startsWith(u"libpng error: ") || message.startsWith(u"libpng warning: ")
        || message.startsWith(u"QImageIOHandler: Rejecting image") || message.startsWith(u"QImage: out of memory");
}

bool isRuntimeFolderNotice(const QString& message)
{
    return message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set");
}

} // namespace quill

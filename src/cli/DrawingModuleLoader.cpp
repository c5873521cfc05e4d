#include "DrawingModuleLoader.h"

#include "Error.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <atomic>
#include <mutex>
#include <sys/auxv.h>

#ifndef QUILLMARK_INSTALLED_MODULE_DIR
#define QUILLMARK_INSTALLED_MODULE_DIR "../lib/quillmark"
#endif

namespace quill {
namespace {

constexpr char kModuleName[] = "quillmark-drawing";
constexpr char kEntryPoint[] = "quillmarkPictureEngine";

std::atomic<PictureEngine*> engineInUse{nullptr};

// The module sits beside the program in the build tree and in its library folder when installed;
// it is looked for there only, never on a search path.
PictureEngine& loadDrawingModule()
{
    // Without /proc (a container or chroot), the name the program was started by; a program
    // found on PATH is started by its full name, and the converter never changes its folder.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString programDir = self.exists() ? self.canonicalPath()
        : QFileInfo(QFile::decodeName(reinterpret_cast<const char*>(::getauxval(AT_EXECFN)))).canonicalPath();
    QStringList tried;
    for (const QString& dir : {programDir, programDir + u'/' + QStringLiteral(QUILLMARK_INSTALLED_MODULE_DIR)}) {
        const QString path = dir + u'/' + QLatin1StringView(kModuleName) + QStringLiteral(".so");
        if (!QFileInfo::exists(path)) {
            tried += path;
            continue;
        }
        QLibrary module(path);
        using Entry = PictureEngine* (*)();
        const auto entry = reinterpret_cast<Entry>(module.resolve(kEntryPoint));
        if (entry == nullptr)
            throw Error(QStringLiteral("cannot load the drawing module: %1").arg(module.errorString()));
        return *entry(); // QLibrary keeps the module loaded for the rest of the run
    }
    throw Error(QStringLiteral("cannot find the drawing module (%1)").arg(tried.join(QStringLiteral(", "))));
}

} // namespace

PictureEngine& pictureEngine()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (engineInUse.load() == nullptr)
            engineInUse = &loadDrawingModule();
    });
    return *engineInUse.load();
}

void usePictureEngine(PictureEngine& engine)
{
    engineInUse = &engine;
}

} // namespace quill

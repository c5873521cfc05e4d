#include "RenderResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE declares a function of the global namespace: it cannot be used inside one.
static void initRenderResources()
{
    Q_INIT_RESOURCE(render);
}

namespace quill {

void useRenderResources()
{
    static std::once_flag once;
    std::call_once(once, initRenderResources);
}

} // namespace quill

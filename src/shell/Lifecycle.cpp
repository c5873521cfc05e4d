#include "Lifecycle.h"

#include <QCoreApplication>

namespace quill {
namespace {
ProgramPhase phase = ProgramPhase::Starting;
}

ProgramPhase programPhase()
{
    return phase;
}

void setProgramPhase(ProgramPhase newPhase)
{
    phase = newPhase;
}

void Terminate()
{
    phase = ProgramPhase::Ending;
    // exit(), not quit(): quit() would first close every other window and run their close handlers.
    QCoreApplication::exit(0);
}

} // namespace quill

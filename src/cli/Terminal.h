#pragma once

#include "TerminalColours.h"

#include <QSize>

namespace quill {

// What a run's standard output is: a terminal or not, the terminal's window in cells, and what the
// environment says of its colours.
struct TerminalSetting {
    bool isTerminal = false;
    QSize window; // columns x rows; empty when the terminal does not say
    ColourEnvironment colours;
};

// The setting of this process's standard output and environment.
TerminalSetting currentTerminal();

// From now on a signal that ends the run (SIGINT, SIGTERM, SIGHUP, SIGQUIT) first resets the
// colours of the terminal on standard output, so that a run stopped halfway through an SGR colour
// leaves the terminal as it was; then the signal does what it did before.
void resetColoursOnSignals();

} // namespace quill

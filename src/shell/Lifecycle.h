#pragma once

namespace quill {

// Starting: the screens are made and the main form is shown for the first time; errors then end
// the program. Running: the event loop runs; errors are shown and the program goes on.
// Ending: the main form was closed; the loop ends when the running handler returns.
enum class ProgramPhase { Starting, Running, Ending };

ProgramPhase programPhase();
void setProgramPhase(ProgramPhase phase);

// Asks the event loop to end once the running handler has returned.
void Terminate();

} // namespace quill

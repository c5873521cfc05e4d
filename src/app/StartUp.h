#pragma once

namespace quill {

// Makes the screens and shows the start screen, the main form. An error on the way is shown and
// false returned: the program must then end with a failure status. On true the event loop may run.
bool StartUp();

} // namespace quill

#pragma once

namespace quill {

// Makes the six screens, hidden, in the order TForm1 to TForm6, into Form1 to Form6.
void createScreens();
// Destroys them at the end of the program.
void destroyScreens();

} // namespace quill

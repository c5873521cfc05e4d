#pragma once

#include <QMargins>

class QWidget;

namespace quill {

// The frame the window manager would put around a maximised window of the same kind as `window`
// (its flags and title), asked before the window is first shown (the EWMH frame-extents request
// on X11). It is asked for a stand-in that is never shown and has no fixed size: a window manager
// does not maximise a fixed-size window and would answer for one that is not maximised; and
// `window` itself stays uncreated until it is shown. Empty margins where no window manager answers.
QMargins estimateMaximisedFrame(const QWidget& window);

} // namespace quill

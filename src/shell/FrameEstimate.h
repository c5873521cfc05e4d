#pragma once

#include <QMargins>

class QWidget;

namespace quill {

// The frame the window manager would put around a maximised window of the same kind as `window`
// (its flags and title), asked before the window is first shown (the EWMH frame-extents request
// on X11). It is asked for a stand-in that is never shown and has no fixed size: a window manager
// does not maximise a fixed-size window and would answer for one that is not maximised; and
// `window` itself stays uncreated until it is shown. Empty margins where no window manager answers.
// In the window's logical pixels, as its sizes are given (the window manager answers in device
// pixels).
QMargins estimateMaximisedFrame(const QWidget& window);

// A frame given in device pixels, in logical ones at `devicePixelRatio`: each pair of opposite
// sides rounded down together, so that the client area inside it never falls short of the room.
QMargins inLogicalPixels(const QMargins& devicePixels, qreal devicePixelRatio);

} // namespace quill

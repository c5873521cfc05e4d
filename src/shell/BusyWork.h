#pragma once

#include <future>
#include <utility>

class QWidget;

namespace quill {

// While one lives, the pointer over every window of the program shows that it is busy: for work
// that holds the user-interface thread (the hand-off, opening a photo, conversions, saves). They
// nest.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Paints `window`, which has just been shown, before the caller goes on with long work on this
// thread: otherwise the window system shows whatever lay under it (an unpainted frame) until the
// work is done. Waits for the window system to show the window, up to a second; user input that
// arrives meanwhile waits for the work.
void paintNow(QWidget& window);

// Runs `work` on a thread of its own while this thread paints `window` (paintNow), and returns
// what it returns, or throws what it throws. For work that touches no widget: the window system
// shows the window while the work is done, instead of before or after it.
template <typename Work>
auto whilePainting(QWidget& window, Work&& work)
{
    auto result = std::async(std::launch::async, std::forward<Work>(work));
    paintNow(window);
    return result.get();
}

} // namespace quill

/*
 * Describes standard output from its terminal state and the environment, and puts a colour reset
 * ahead of the ending signals. resetColoursOnSignals keeps each action it replaces; the handler
 * restores that action and raises the signal again, so handlers installed earlier still run.
 * Install it once: a second call would save this handler as its own predecessor.
 */
#include "Terminal.h"

#include <QByteArray>
#include <array>
#include <csignal>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quill {
namespace {

constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Entry i holds the action replaced for kEndingSignals[i].
struct sigaction previousActions[std::size(kEndingSignals)];

extern "C" void resetColoursAndEnd(int signal)
{
    // Only async-signal-safe calls: write(2), sigaction(2), raise(3).
    static const char reset[] = "\x1b[0m\n";
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, reset, sizeof reset - 1);
    // The signal stays blocked until this handler returns, so the raised one is delivered
    // afterwards, to the restored action.
    for (size_t i = 0; i < kEndingSignals.size(); ++i)
        if (kEndingSignals[i] == signal)
            ::sigaction(signal, &previousActions[i], nullptr);
    ::raise(signal);
}

} // namespace

TerminalSetting currentTerminal()
{
    TerminalSetting setting;
    setting.isTerminal = ::isatty(STDOUT_FILENO) == 1;
    winsize window{};
    if (setting.isTerminal && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0 && window.ws_col > 0
        && window.ws_row > 0)
        setting.window = QSize(window.ws_col, window.ws_row);
    setting.colours.noColor = qgetenv("NO_COLOR");
    setting.colours.colorTerm = qgetenv("COLORTERM");
    setting.colours.term = qgetenv("TERM");
    setting.colours.isTerminal = setting.isTerminal;
    return setting;
}

void resetColoursOnSignals()
{
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
        struct sigaction action{};
        action.sa_handler = resetColoursAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(kEndingSignals[i], &action, &previousActions[i]);
    }
}

} // namespace quill

#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quill {

SharedMemory::SharedMemory(qint64 bytes)
    : bytes_(bytes)
    , data_(nullptr)
{
    if (bytes <= 0)
        return;
    void* mapped = mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped != MAP_FAILED)
        data_ = mapped;
}

SharedMemory::~SharedMemory()
{
    if (data_ != nullptr)
        munmap(data_, size_t(bytes_));
}

bool runInChildProcess(const std::function<bool()>& work, const std::function<std::chrono::milliseconds()>& timeLimit)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        // Some libraries print a line for every step of a failure; written in large blocks (and
        // never flushed: the child ends with _exit) that costs next to nothing.
        static char printed[2][1 << 16];
        std::setvbuf(stdout, printed[0], _IOFBF, sizeof printed[0]);
        std::setvbuf(stderr, printed[1], _IOFBF, sizeof printed[1]);
        // _exit: none of the parent's exit handlers or buffered output may run twice.
        _exit(work() ? 0 : 1);
    }

    // The child's end wakes the wait at once through a process file descriptor; where the system
    // has none, the wait polls with growing pauses.
    const int ended = int(syscall(SYS_pidfd_open, child, 0));
    auto pause = std::chrono::microseconds(100);
    bool finished = false;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            finished = true;
            break;
        }
        if (done < 0 && errno != EINTR)
            break;
        const auto left = timeLimit() - (std::chrono::steady_clock::now() - start);
        if (left <= std::chrono::steady_clock::duration::zero()) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        if (ended >= 0) {
            // Woken by the child's end; else the time limit is asked again every 100 ms.
            pollfd watch{ended, POLLIN, 0};
            const auto wait = std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(100));
            poll(&watch, 1, int(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
        } else {
            std::this_thread::sleep_for(pause);
            pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
        }
    }
    if (ended >= 0)
        close(ended);
    return finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace quill

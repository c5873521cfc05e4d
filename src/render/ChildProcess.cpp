#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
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
        // _exit: none of the parent's exit handlers or buffered output may run twice.
        _exit(work() ? 0 : 1);
    }

    auto pause = std::chrono::microseconds(100);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() - start >= timeLimit()) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
    }
}

} // namespace quill

#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

namespace quill {

// Anonymous memory that a child process started after it shares with this one: the one way its
// results come back. Pages are backed only once written.
class SharedMemory {
public:
    explicit SharedMemory(qint64 bytes);
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    bool isValid() const { return data_ != nullptr; }
    uchar* data() const { return static_cast<uchar*>(data_); }

private:
    qint64 bytes_;
    void* data_;
};

// Runs `work` in a forked child process: for library code that can crash or loop on damaged
// input. `work` may touch only plain memory (no Qt, no locks, no exceptions) and reports through
// SharedMemory; its printed output is discarded. True when `work` returned true; false when it
// returned false, crashed, or was still running when `timeLimit()` ran out (measured from the
// start and asked again while waiting, so it may grow with what the child reports).
bool runInChildProcess(const std::function<bool()>& work, const std::function<std::chrono::milliseconds()>& timeLimit);

} // namespace quill

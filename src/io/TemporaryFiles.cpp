#include "TemporaryFiles.h"

#include <QMutex>
#include <QSet>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quill {
namespace {

// What a signal handler may read: fixed slots, each filled before it is marked ready. The
// pages of slots never used are never touched.
enum SlotState : int { kFree, kFilling, kFileReady, kFolderReady };
struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};
constexpr int kSlots = 1024;
Slot inFlight[kSlots];

// This process's start: leftovers older than it cannot be of this run.
const timespec processStart = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

bool olderThanStart(const timespec& time)
{
    return time.tv_sec < processStart.tv_sec
        || (time.tv_sec == processStart.tv_sec && time.tv_nsec < processStart.tv_nsec);
}

void removeInFlight(int signal)
{
    // Only async-signal-safe calls here. Files first: a folder goes only once it is empty.
    for (Slot& slot : inFlight)
        if (slot.state.load(std::memory_order_acquire) == kFileReady)
            ::unlink(slot.path);
    for (Slot& slot : inFlight)
        if (slot.state.load(std::memory_order_acquire) == kFolderReady)
            ::rmdir(slot.path);
    // The handler was reset on entry: the signal, pending until it returns, then ends the process.
    ::raise(signal);
}

} // namespace

InFlightTemporary::InFlightTemporary(const QByteArray& path, Kind kind) : slot_(-1)
{
    if (path.size() >= PATH_MAX)
        return; // no file of that name can be made either
    for (;;) {
        for (int i = 0; i < kSlots; ++i) {
            int expected = kFree;
            if (inFlight[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
                std::memcpy(inFlight[i].path, path.constData(), size_t(path.size()) + 1);
                inFlight[i].state.store(kind == Kind::File ? kFileReady : kFolderReady, std::memory_order_release);
                slot_ = i;
                return;
            }
        }
        std::this_thread::yield(); // more writers at once than slots: wait for one to end
    }
}

InFlightTemporary::~InFlightTemporary()
{
    if (slot_ >= 0)
        inFlight[slot_].state.store(kFree, std::memory_order_release);
}

void removeTemporariesOnSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeInFlight;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (const int other : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&action.sa_mask, other);
        ::sigaction(signal, &action, nullptr);
    }
}

QByteArray temporaryNameIn(const QByteArray& folder)
{
    unsigned char random[4] = {};
    for (ssize_t got = 0; got < ssize_t(sizeof random);) {
        const ssize_t now = ::getrandom(random + got, sizeof random - size_t(got), 0);
        if (now > 0)
            got += now;
    }
    return folder + "/.quillmark-" + QByteArray::number(::getpid()) + '-'
        + QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex() + ".tmp";
}

bool isTemporaryName(const char* name)
{
    const size_t length = std::strlen(name);
    if (std::strncmp(name, ".quillmark-", 11) != 0)
        return false;
    // The earlier form: mkstemp's six characters after the prefix.
    return (length > 15 && std::strcmp(name + length - 4, ".tmp") == 0) || length == 17;
}

void removeLeftoverTemporaries(const QByteArray& folder)
{
    static QMutex mutex;
    static QSet<QByteArray> done;
    {
        const QMutexLocker lock(&mutex);
        if (done.contains(folder))
            return;
        done.insert(folder);
    }
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    DIR* entries = ::fdopendir(folderFd);
    if (entries == nullptr) {
        ::close(folderFd);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        struct stat status {};
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
            || !olderThanStart(status.st_mtim))
            continue;
        const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A live writer holds its lock until its file has its name or is gone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folderFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(entries);
}

} // namespace quill

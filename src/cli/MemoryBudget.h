#pragma once

#include "DecodeLimits.h"

#include <QtGlobal>

#include <condition_variable>
#include <mutex>

namespace quill {

// --memory: the run's one budget for the decodes of all its photos at once, whatever --jobs is.
// A photo's decode takes its share before it allocates it and waits while the other photos'
// decodes hold the budget; the share comes back when the photo's job ends.
class MemoryBudget {
public:
    explicit MemoryBudget(qint64 bytes) : total_(bytes) {}
    qint64 total() const { return total_; }
    // The most ever held at once, for the tests.
    qint64 mostHeld() const;

private:
    friend class JobMemory;
    // Waits until `bytes` fit beside what the others hold. A job that holds a share already is
    // given more at once, so that no two jobs wait for each other; a share larger than the whole
    // budget is given once nothing else is held.
    void take(qint64 bytes, bool holdsSome);
    void give(qint64 bytes);

    const qint64 total_;
    mutable std::mutex mutex_;
    std::condition_variable returned_;
    qint64 held_ = 0;
    qint64 mostHeld_ = 0;
};

// One photo's shares of the budget, returned when it ends.
class JobMemory final : public DecodeMemory {
public:
    explicit JobMemory(MemoryBudget* budget) : budget_(budget) {}
    ~JobMemory();
    JobMemory(const JobMemory&) = delete;
    JobMemory& operator=(const JobMemory&) = delete;
    void reserve(qint64 bytes) override;

private:
    MemoryBudget* budget_;
    qint64 held_ = 0;
};

} // namespace quill

/*
 * Counts the bytes all jobs hold under one mutex: a job's first share waits for room, later ones
 * are granted at once.
 */
#include "MemoryBudget.h"

#include <algorithm>

namespace quill {

qint64 MemoryBudget::mostHeld() const
{
    const std::lock_guard lock(mutex_);
    return mostHeld_;
}

void MemoryBudget::take(qint64 bytes, bool holdsSome)
{
    std::unique_lock lock(mutex_);
    if (!holdsSome)
        returned_.wait(lock, [&] { return held_ == 0 || held_ + bytes <= total_; });
    held_ += bytes;
    mostHeld_ = std::max(mostHeld_, held_);
}

void MemoryBudget::give(qint64 bytes)
{
    {
        const std::lock_guard lock(mutex_);
        held_ -= bytes;
    }
    // Wakes all waiters: they want different sizes, and a single wake-up could reach one that
    // still does not fit.
    returned_.notify_all();
}

JobMemory::~JobMemory()
{
    if (budget_ != nullptr && held_ > 0)
        budget_->give(held_);
}

void JobMemory::reserve(qint64 bytes)
{
    if (budget_ == nullptr || bytes <= 0)
        return;
    budget_->take(bytes, held_ > 0);
    held_ += bytes;
}

} // namespace quill

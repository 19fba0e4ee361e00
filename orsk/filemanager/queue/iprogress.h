#pragma once

namespace Orsk::FileManager::Queue {

class CEntry;

// Told of every entry that joins or leaves a working queue.
class IProgress {
public:
    // A new plan: forget the counts of the previous one.
    virtual void Reset() = 0;
    virtual void Add(const CEntry& entry) = 0;
    // finished: the entry will never run, so its blocks leave the plan's total as well.
    virtual void Remove(const CEntry& entry, bool finished) = 0;

protected:
    ~IProgress() = default;
};

} // namespace Orsk::FileManager::Queue

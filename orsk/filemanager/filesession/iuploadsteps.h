#pragma once

#include "orsk/filemanager/queue/state.h"

namespace Orsk::FileManager {

class ICallback;

namespace Queue {
class CEntry;
}

// What an upload served from the file cache needs of the steps that run it: to announce
// the copy, to wait in the copy's state, and to find the step a copy's end belongs to.
class IUploadSteps {
public:
    virtual ICallback& GetListener() = 0;
    virtual void Await(Queue::EState state) = 0;
    // The step that runs; null between steps.
    virtual Queue::CEntry* GetCurrent() const = 0;
    // The current step when the steps wait in that state; null otherwise.
    virtual Queue::CEntry* Awaiting(Queue::EState state) const = 0;

protected:
    ~IUploadSteps() = default;
};

} // namespace Orsk::FileManager

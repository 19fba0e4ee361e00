#pragma once

#include <functional>

#include <wx/string.h>

#include "orsk/filemanager/icommand.h"

namespace Orsk::FileManager {

namespace Queue {
class CEntryQueue;
}
namespace EndCheck {
class CExpectedEnd;
}

class CLivePartitions;
class CStepRunner;

// How a planned command reaches the instrument: its admission, its expected effect written
// into the live partitions at once, and its joining of the working queue inside the brackets
// of its partitions. A snapshot holds the plans back together with copies of the partitions
// until it is committed or rolled back. GUI thread only.
class CPlanSubmission {
public:
    using EResult = ICommand::EResult;

    CPlanSubmission(CLivePartitions& partitions, CStepRunner& runner);

    // A refusal, with the detail the error text then reads.
    EResult Fail(EResult result, const wxString& detail);
    // A planned command comes while idle, or joins the plan that runs.
    EResult Admit();
    // What a command declares its plan changes on the instrument, for the end check.
    using Declaration = std::function<void(EndCheck::CExpectedEnd&)>;

    // Applies and submits a plan; an empty plan submits nothing. With the end check on, a
    // plan that starts a queue outside a snapshot and declares its changes gives the queue
    // the end it must reach, and each declared plan that joins it adds its changes; a plan
    // that declares nothing leaves the queue unchecked, as its end is not known.
    EResult Submit(Queue::CEntryQueue& plan, const Declaration& declare = {});
    // The end a queue started on its own (a bank download) must reach, declared on the
    // partitions as they are listed before its plan is applied; without a declaration, or
    // inside a snapshot, the queue is not checked.
    void Expect(const Declaration& declare);
    // The views show a plan's outcome at once: each entry's expected effect is written into
    // the live partitions before anything is sent.
    void ApplyPlannedEffects(const Queue::CEntryQueue& plan);

    // Each is refused unless the runner is idle; a rollback while busy asks the running plan
    // to stop instead.
    bool BeginSnapshot();
    bool CommitSnapshot();
    bool RollbackSnapshot();

private:
    // A plan joins a running queue inside the brackets of its partitions; otherwise it
    // becomes a new working queue and starts.
    void Join(Queue::CEntryQueue& plan);

    CLivePartitions& m_partitions;
    CStepRunner& m_runner;
};

} // namespace Orsk::FileManager

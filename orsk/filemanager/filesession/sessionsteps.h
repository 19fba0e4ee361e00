#pragma once

#include "orsk/filemanager/icommand.h"

namespace Orsk::FileManager {

class CLivePartitions;
class CStepReplies;
class CStepRunner;

// The requests that open and keep up the file session with the instrument, which the
// session's own request entries send: the reset that begins it (it forgets the live
// partitions), the query of the content version, the instrument's change notices switched
// on or off for the listened partitions, and the re-read of files the instrument reported
// changed. Each runs alone, outside any plan: as a queue of its own, or as a request whose
// reply the replies take. GUI thread only.
class CSessionSteps {
public:
    using EResult = ICommand::EResult;

    CSessionSteps(CLivePartitions& partitions, CStepRunner& runner, CStepReplies& replies);

    CSessionSteps(const CSessionSteps&) = delete;
    CSessionSteps& operator=(const CSessionSteps&) = delete;

    // RESULT_GENERIC_ERROR when the client refused to send it; the runner is idle again then.
    EResult ResetSession();
    // RESULT_NOT_IMPLEMENTED, answered at once with version 0, where the protocol has no
    // such request.
    EResult QueryContentVersion();
    EResult EnableInvalidation();
    EResult DisableInvalidation();
    // One bracket per run of locations in the same partition, each ending with a state read.
    EResult GetFileInfo(const ICommand::Locations& locations);

private:
    CLivePartitions& m_partitions;
    CStepRunner& m_runner;
    CStepReplies& m_replies;
};

} // namespace Orsk::FileManager

#pragma once

namespace Orsk::Protocol::FileTransfer {

class CDownloadRun;
class CEraseRun;
class CListing;
class CUploadRun;

// The runs of requests the replies go to; all outlive the endpoint's traffic.
struct SRuns {
    CListing* listing = nullptr;
    CDownloadRun* download = nullptr;
    CUploadRun* upload = nullptr;
    CEraseRun* erase = nullptr;
};

} // namespace Orsk::Protocol::FileTransfer

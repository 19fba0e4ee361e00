#pragma once

#include <cstdint>

#include <wx/string.h>

#include "orsk/filemanager/fileoperation.h"
#include "orsk/filemanager/resultkind.h"
#include "orsk/progress/progressanswer.h"

namespace Orsk::Protocol::FileTransfer {
class CFile;
class CFileMap;
struct SPartitionInfo;
}

namespace Orsk::FileManager {

struct SProgressInfo;
struct SQueueProgress;

// The notifications of the file layer, on the GUI thread. The file manager holds one such
// listener (the session, which fans them out per partition); features and views implement
// it too. Partition -2 means the instrument as a whole.
class ICallback {
public:
    // The partition of the notifications about the instrument as a whole.
    static constexpr int kInstrument = -2;

    // The states of OnStateChanged for the instrument as a whole.
    enum EState : int {
        STATE_READY = 0,           // a queue ended
        STATE_BUSY = 1,            // a queue started
        STATE_BUSY_DOWNLOAD = 2,   // a queue carrying a download plan started
        STATE_CONNECTED = 3,
        STATE_DISCONNECTED = 4,
        STATE_FAILED = 5,          // an operation failed or was cancelled; the text says why
        STATE_RECONNECT = 6,       // the failure could not be repaired; the text asks to reconnect
    };

    // OnStateChanged with a second state value; passed between the session and its
    // notifier, never sent by the file manager.
    virtual void OnStateChangedEx(int /*partition*/, EState /*state*/, EState /*state2*/, const wxString& /*text*/) {}
    virtual void OnStateChanged(int partition, EState state, const wxString& text) = 0;
    // A step starts; operation is an EFileOperation.
    virtual void OnOperationStarted(int partition, EFileOperation operation, const wxString& text) = 0;
    // Progress of the running step, or of the whole queue between steps (OPERATION_QUEUE).
    virtual Progress::EProgressAnswer OnProgress(int partition, EFileOperation operation,
                                                 const SQueueProgress& progress) = 0;
    virtual void OnOperationDone(const SProgressInfo& info) = 0;
    // The live contents of a partition changed: after the instrument reported its state
    // (localUpdate false) or after the file manager changed its own picture (true).
    virtual void OnPartitionUpdated(int partition, EResultKind resultKind,
                                    const Protocol::FileTransfer::SPartitionInfo& info,
                                    const Protocol::FileTransfer::CFileMap& files, const wxString& text,
                                    bool localUpdate) = 0;
    // The transfer flag or progress of one file changed; only for files above 131072 bytes.
    virtual void OnFileChanged(int partition, const Protocol::FileTransfer::CFile& file) = 0;
    virtual void OnContentVersion(uint32_t /*version*/, uint32_t /*value1*/, uint32_t /*value2*/) {}
    virtual ~ICallback() = default;
};

} // namespace Orsk::FileManager

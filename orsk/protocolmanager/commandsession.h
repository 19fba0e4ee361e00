#pragma once

#include <memory>

#include "orsk/filemanager/icommand.h"

namespace Orsk::FileManager {
class CFileManager;
class ICallback;
}

namespace Orsk::ProtocolManager {

class CRequestQueue;

// The session as its file commands reach it: its state, the file manager of the connection,
// the listeners of the file layer's notifications, and the queue a command's work runs in.
class ICommandSession {
public:
    enum EState : int {
        STATE_IDLE = 0,
        STATE_SYNCHRONISING = 1,
        STATE_BUSY = 2,
        STATE_SHUTTING_DOWN = 3,
    };

    virtual EState GetState() const = 0;
    // The running queue only reads again what the instrument reported changed: nothing of
    // the user's is under way.
    virtual bool IsRereading() const = 0;
    // Null while not connected.
    virtual FileManager::CFileManager* GetFileManager() const = 0;
    // Another number for each connection: positions taken from one instrument before a
    // modal choice are not the same files once another connection has begun, even with the
    // same instrument (a new file manager may even take the old one's address).
    virtual unsigned GetConnectionSerial() const = 0;
    // Registers a listener of a partition's notifications; none is kept while not connected.
    virtual FileManager::ICommand::EResult AddListener(int partition, FileManager::ICallback* listener) = 0;
    // The session becomes busy with the queue and starts it; the queue may end before this
    // returns.
    virtual void RunCommandQueue(std::unique_ptr<CRequestQueue> queue) = 0;

protected:
    ~ICommandSession() = default;
};

} // namespace Orsk::ProtocolManager

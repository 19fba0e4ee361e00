#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orsk/filemanager/filesession/filemanager.h"
#include "sim/instrumentprofile.h"

namespace Orsk::Protocol::FileTransfer {
class CFileTransfer;
}
namespace Sim {
class CVirtualInstrument;
}
namespace Tavik::Port {
class CPortBase;
}

namespace Sorvel::Test {

// A virtual instrument on a link the real file-transfer client can use: in the same
// process through the event loop, or on the virtual USB bus through the whole USB stack.
class IInstrumentLink {
public:
    virtual ~IInstrumentLink() = default;

    virtual Tavik::Port::CPortBase* Port() = 0;
    // Runs the call with the instrument, under whatever lock the link needs.
    virtual void Access(const std::function<void(Sim::CVirtualInstrument&)>& call) = 0;
    // Pulls the cable, and plugs the same instrument back in.
    virtual void Unplug() = 0;
    virtual void Replug() = 0;
    // Lets the computer notice that the instrument pulled its own cable (the bus's
    // device-change scan), when it did.
    virtual void NoticeUnplug() = 0;
    virtual const char* Name() const = 0;
};

std::unique_ptr<IInstrumentLink> MakeLoopbackLink(const Sim::SInstrumentProfile& profile);
std::unique_ptr<IInstrumentLink> MakeUSBLink(const Sim::SInstrumentProfile& profile);

// The file manager over a link, driven as the session drives it: the protocol version and
// the model of the profile, reset and partition list, every partition listened to and read.
// Needs the toolkit's event loop, not the test framework. Timers never run out on their
// own: the erase polls are fired at once, and the reply timer only when a test fires it.
class CManagerSession {
public:
    CManagerSession(IInstrumentLink& link, const Sim::SInstrumentProfile& profile, Orsk::FileManager::ICallback& listener,
                    const Orsk::FileManager::CFileManager::SSettings& settings = {},
                    Orsk::FileManager::CFileCache* cache = nullptr);
    ~CManagerSession();

    Orsk::FileManager::CFileManager& Manager() { return *m_fileManager; }
    // The client the manager drives, for the tests that fire its reply timer.
    Orsk::Protocol::FileTransfer::CFileTransfer& Client() { return *m_client; }

    // Connects, resets, lists and reads every partition; true when the manager is idle
    // with the instrument's partitions.
    bool Start(int limitMs = 10000);
    // Pumps until the manager is idle again (or not ready after a disconnection).
    bool AwaitIdle(int limitMs = 10000);
    // Pumps until the condition holds, firing the erase polls as they are due.
    bool Await(const std::function<bool()>& condition, int limitMs = 10000);
    // Where the live partitions and the instrument's content differ, file for file (name,
    // bank, location, type, size, CRC) and in their usage; empty when they agree.
    std::vector<std::string> Differences();
    // The index of the partition of that name; -1 when none.
    int Find(const wxString& name);

private:
    IInstrumentLink& m_link;
    Sim::SInstrumentProfile m_profile;
    Orsk::FileManager::ICallback& m_listener;
    Orsk::Protocol::FileTransfer::CFileTransfer* m_client = nullptr;
    std::unique_ptr<Orsk::FileManager::CFileManager> m_fileManager;
};

} // namespace Sorvel::Test

#pragma once

#include <cstddef>
#include <vector>

#include <wx/event.h>

#include "orsk/filemanager/view/fileview/inuse.h"
#include "orsk/protocol/filetransfer/filelocation.h"

class wxWindow;

namespace Orsk::Product {
class CProductBase;
}
namespace Orsk::Protocol::FileTransfer {
class CFileMap;
struct SPartitionInfo;
}

namespace Orsk::FileManager::View {

class CFileListCtrl;
class CPaneBanks;
class CPaneCommands;
struct SPartitionFeatures;

// What the helpers of a librarian pane (its bank choice, search, commands, drops and
// restore) need of the pane that holds them: its window, its copy of the partition, its
// list, and the few steps of its own they start. The helpers never see the pane's class,
// so that a helper changes without the whole pane and the pane's header stays the only
// one that knows them all.
class IPaneHost {
public:
    // The pane's window: the parent of the helpers' controls, the owner of their timers
    // and the sender of the events they post.
    virtual wxWindow& GetWindow() = 0;
    virtual const SPartitionFeatures& GetFeatures() const = 0;
    virtual const Protocol::FileTransfer::SPartitionInfo& GetPartitionInfo() const = 0;
    virtual const Protocol::FileTransfer::CFileMap& GetFiles() const = 0;
    virtual CFileListCtrl& GetList() const = 0;
    virtual int GetPartitionIndex() const = 0;
    // The bank shown; -2 while every bank is shown.
    virtual int GetCurrentBank() const = 0;
    virtual bool IsAllBanksShown() const = 0;
    virtual bool IsSingleBank() const = 0;
    virtual bool IsOrganizeMode() const = 0;
    // Whether the pane lists a connected instrument's partition, and that instrument's
    // model (null after a disconnection).
    virtual bool IsConnected() const = 0;
    virtual const Product::CProductBase* ConnectedProduct() const = 0;
    // The number of files the last search let the list show.
    virtual size_t GetMatchCount() const = 0;
    // Lists the files again, as the bank, the categories and the search let it; with
    // columnsOnly, only sets up the columns.
    virtual void Rebuild(bool columnsOnly = false) = 0;
    // Processes a command event of the pane at once, so that it travels upward.
    virtual void SendUpward(wxEventType type, int value) = 0;
    // Selects the rows of those locations that the pane shows and that hold a file.
    virtual void SelectLocations(const std::vector<Protocol::FileTransfer::SFileLocation>& locations) = 0;
    // The pane is in use for as long as the result lives.
    [[nodiscard]] virtual CInUse Use() = 0;
    // The sibling helpers a helper hands work to.
    virtual CPaneBanks& GetBanks() const = 0;
    virtual CPaneCommands& GetCommands() = 0;

protected:
    ~IPaneHost() = default;
};

} // namespace Orsk::FileManager::View

#pragma once

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/event.h>

#include "orsk/filemanager/icommand.h"
#include "orsk/prompt/sameconnection.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class CLocalFileCollection;
}

namespace Orsk::FileManager::View {

class CLookup;
class IPaneHost;
struct SPaneServices;

// The file commands of a librarian pane, from its context menu and the main window's menus.
// Each queues work through the pane's command interface and answers at once; what the
// instrument then does comes back to the pane as notifications.
class CPaneCommands {
public:
    using CFile = Protocol::FileTransfer::CFile;
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    // Handles the list's command events on the pane.
    CPaneCommands(IPaneHost& host, const SPaneServices& services);

    // Asks first; false when nothing was deleted.
    bool DeleteSelection();
    ICommand::EResult DownloadWithDialog();
    // Downloads the files to the target, telling the user how it went.
    ICommand::EResult DownloadFiles(const SFileLocation& target, const CLocalFileCollection& files);
    void DuplicateSelection();
    // One rename dialog per selected file; the names (and categories) go to the instrument
    // together once every dialog was confirmed.
    void RenameSelection();
    void SelectInInstrument();
    void UploadSelection();

private:
    void OnListCommand(wxCommandEvent& event);
    // Whether the connection taken is still there; otherwise the user reads that nothing was
    // done (text, caption) and the status bar says so.
    bool StillConnected(const Prompt::CSameConnection& connection, const wxString& text, const wxString& caption);
    std::vector<SFileLocation> SelectedFiles() const;
    wxString DescribeUsage(const std::vector<SFileLocation>& locations, bool& used) const;
    void CollectCategories(std::vector<int>& ids, wxArrayString& names) const;
    // The files a rename run changes, with their new names and categories.
    struct SNewNames {
        ICommand::Locations locations;
        wxArrayString names;
        std::vector<int32_t> categories;
        // A run that only changes categories leaves every name as programs know it.
        bool renamesAny = false;
    };
    // One dialog per file of the selection; false when one was cancelled or the instrument
    // changed meanwhile, which the status bar then says.
    bool AskNewNames(const std::vector<SFileLocation>& selection, CLookup& lookup, SNewNames& chosen);
    // Whether the session takes the new names; a name it would shift for programs that play
    // it, which it cannot make follow, is refused in a box (false).
    bool MayTakeNames(const SNewNames& chosen);
    // Asks, where programs the session cannot read may name the partition's files, whether
    // a rename may lose them; false when the user said no or the instrument changed meanwhile.
    bool MayLoseUnreadUsers();
    void SendNewNames(const SNewNames& chosen);

    IPaneHost& m_host;
    const SPaneServices& m_services;
};

} // namespace Orsk::FileManager::View

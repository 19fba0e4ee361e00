#pragma once

#include <memory>
#include <vector>

#include <wx/panel.h>

#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/view/fileview/ifilelistctrl.h"
#include "orsk/filemanager/view/fileview/inuse.h"
#include "orsk/filemanager/view/fileview/ipanecommand.h"
#include "orsk/filemanager/view/fileview/ipanehost.h"
#include "orsk/filemanager/view/fileview/panecontents.h"
#include "orsk/filemanager/view/fileview/panecommands.h"
#include "orsk/filemanager/view/fileview/panedrop.h"
#include "orsk/filemanager/view/fileview/panelistowner.h"
#include "orsk/filemanager/view/fileview/panemissingsounds.h"
#include "orsk/filemanager/view/fileview/spaneservices.h"
#include "orsk/filemanager/view/filelistmodel/sfilelistsetup.h"
#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

class wxStaticText;

namespace Orsk::SoundLibrary {
class CSoundLibrary;
}
namespace Orsk::Product {
class CProductBase;
}
namespace Orsk::Progress {
class IProgress;
}
namespace Orsk::Prompt {
class ILauncher;
class IPrompt;
}

namespace Orsk::FileManager::View {

class CFileListCtrl;
class CPaneBanks;
class CPaneSearch;

// The view of one instrument partition's files: the model's name, a bank choice, a search
// field and the file list. It hands its copy of the partition's description and files (kept
// from the file layer's notifications), the texts and drops of its list, the user's
// commands, the choice of bank, the search and the drops of the computer's files to helpers
// of its own. Questions go through the prompt, status texts and errors through the progress
// interface.
class CLibrarianCtrl : public wxPanel, public IPaneHost {
public:
    using CFile = Protocol::FileTransfer::CFile;
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    CLibrarianCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                   const wxString& name = "LibrarianCtrl");
    ~CLibrarianCtrl() override;

    // What the pane commands the instrument through. It does not listen to the partition
    // itself: whoever holds the pane hands the partition's notifications to its contents.
    void SetCommand(IPaneCommand* command) { m_services.command = command; }
    void SetManagerCommand(ICommandEx* command) { m_services.manager = command; }
    void SetProgress(Progress::IProgress* progress) { m_services.progress = progress; }
    void SetPrompt(Prompt::IPrompt* prompt) { m_services.prompt = prompt; }
    // Opens the list of sounds a restore proposes to remove; null: the list is not opened.
    void SetLauncher(Prompt::ILauncher* launcher) { m_services.launcher = launcher; }
    // The sound library that restores missing sounds, names the categories of single-bank
    // library partitions and lists dropped files on their way; null: none of these.
    void SetSoundLibrary(SoundLibrary::CSoundLibrary* library) { m_services.library = library; }
    void SetPartitionIndex(int partition);
    void SetFeatures(const SPartitionFeatures& features);
    const SPartitionFeatures& GetFeatures() const override { return m_features; }
    void SetOrganizeMode(bool on);
    bool IsOrganizeMode() const override { return m_organize; }
    // Selects the rows of those locations that this partition shows and that hold a file.
    void SelectLocations(const std::vector<SFileLocation>& locations) override;

    CFileListCtrl& GetList() const override { return *m_list; }
    // The pane's copy of the partition's description and files.
    const Protocol::FileTransfer::SPartitionInfo& GetPartitionInfo() const override { return m_contents.GetInfo(); }
    const Protocol::FileTransfer::CFileMap& GetFiles() const override { return m_contents.GetFiles(); }
    // The copy of the partition, kept from the notifications that whoever holds the pane hands
    // it, and the files the pane selects once the instrument is ready again.
    CPaneContents& GetContents() { return m_contents; }
    // The pane as its file list sees it: the files' texts and the drops on the list.
    CPaneListOwner& GetListOwner() { return m_listOwner; }
    // Whether the pane's own bank choice picks the bank (else the main window's bank list does).
    bool UsesBankChoice() const { return !m_features.isSampleLibrary && !m_features.isPiano; }
    // "Not Connected" once the instrument has gone.
    wxString GetInstrumentName() const;
    size_t GetMatchCount() const override { return m_matches; }
    // Lists the files again, as the bank, the categories and the search let it; with
    // columnsOnly, only sets up the columns.
    void Rebuild(bool columnsOnly = false) override;
    // Processes a command event of the pane at once, so that it travels upward.
    void SendUpward(wxEventType type, int value) override;

    // The bank or the categories shown, the search, the context menu's commands, the drop of
    // the computer's files.
    CPaneBanks& GetBanks() const override { return *m_banks; }
    CPaneSearch& GetSearch() const { return *m_search; }
    CPaneCommands& GetCommands() override { return m_commands; }
    CPaneDrop& GetDrop() { return m_drop; }
    // The restore of the sounds the pane's files lack, from the sound library.
    CPaneMissingSounds& GetMissingSounds() { return m_missingSounds; }
    // A command of the pane that may wait for the user's answer runs for as long as the
    // result lives; meanwhile the pane is in use (CInUse).
    [[nodiscard]] CInUse Use() override { return CInUse(m_inUse); }
    bool IsInUse() const { return m_inUse > 0; }
    // Whether the pane lists a connected instrument's partition, and that instrument's
    // model (null after a disconnection, although the program still knows the last model).
    bool IsConnected() const override { return m_contents.IsConnected(); }
    const Product::CProductBase* ConnectedProduct() const override;

    // IPaneHost
    wxWindow& GetWindow() override { return *this; }

    int GetPartitionIndex() const override { return m_partition; }
    int GetCurrentBank() const override;
    bool IsAllBanksShown() const override;
    bool IsSingleBank() const override { return GetPartitionInfo().RealBankCount() == 1; }

private:
    // The files the bank, the categories and the search (lower case) let the list show.
    CFileListModel::ShownFiles ShownFiles(const wxString& search) const;
    SFileListSetup ListSetup() const;
    // The list's rows made for the files shown.
    void RebuildRows(const CFileListModel::ShownFiles& shown, const wxString& search);
    void OnListSelection(wxCommandEvent& event);
    void OnProgramSelection(wxCommandEvent& event);

    SPaneServices m_services;
    CPaneMissingSounds m_missingSounds{*this, m_services};
    CPaneCommands m_commands{*this, m_services};
    CPaneDrop m_drop{*this, m_services};
    CPaneContents m_contents{*this, m_drop};
    CPaneListOwner m_listOwner{*this, m_services, m_contents, m_drop, m_missingSounds};
    int m_partition = -1;
    SPartitionFeatures m_features;
    bool m_organize = false;
    size_t m_matches = 0;
    // The rows are not made for the files the pane holds: a hidden pane that the window's
    // commands do not act on (the right one with Dual View off) keeps its files but makes
    // its thousands of rows only when it is shown.
    bool m_rowsBehind = false;
    // A program-selection update waits in the queue.
    bool m_programSelectionQueued = false;
    int m_inUse = 0;

    wxStaticText* m_instrumentName;
    std::unique_ptr<CPaneBanks> m_banks;
    std::unique_ptr<CPaneSearch> m_search;
    CFileListCtrl* m_list;
};

} // namespace Orsk::FileManager::View

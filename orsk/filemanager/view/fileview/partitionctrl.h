#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/panel.h>

#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/view/fileview/pagecommands.h"
#include "orsk/filemanager/view/fileview/pageprogress.h"
#include "orsk/filemanager/view/fileview/iparentdragdrop.h"
#include "orsk/filemanager/view/fileview/spanesettings.h"
#include "orsk/filemanager/view/fileview/partitionstripplace.h"
#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"
#include "orsk/filemanager/view/filelistmodel/partitionlisting.h"
#include "orsk/filemanager/view/filelistmodel/spartitionstate.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Orsk::FileManager {
class ICommandEx;
}
namespace Orsk::Progress {
class IProgress;
}
namespace Orsk::SoundLibrary {
class CSoundLibrary;
}
namespace Orsk::Prompt {
class ILauncher;
class IPrompt;
}

namespace Orsk::FileManager::View {

class CBankListCtrl;
class CLibrarianCtrl;
class CPanePair;
class CPartitionStrip;

// One notebook page of the main window: a partition's files in one or two librarian
// panes, its usage, and a notice with up to two buttons. It stands between the panes and
// the file layer: it listens to the partition and hands every notification to its panes,
// and the panes command the instrument through it, with only the commands a pane may give.
// A page of the main window may make its panes and its strip later than itself
// (PANES_LATER): building them for every partition's page took a good part of the window's
// start, before the instrument's content could be shown, though one page is shown. Its owner
// makes them (MakePanes) for the page in front at once and for the others once the window is
// idle; a caller that asks for a pane or the strip before then has it made on the spot. Until
// then the page keeps what it is told for them, and the panes and strip made later are given
// it, with the partition's files as the file layer holds them then. The page itself is made
// at once: it listens to the partition from the start. Nothing makes panes from a paint
// handler: a window made while the toolkit paints its parent may be given another X window
// under the painter's feet.
class CPartitionCtrl : public wxPanel, public ICallback, public IParentDragDrop {
public:
    static constexpr wxWindowID kLeftId = 20264;
    static constexpr wxWindowID kRightId = 20265;

    enum EViewMode : int {
        VIEW_READY = 0,
        VIEW_NOT_AVAILABLE = 1,
        VIEW_TRANSFER = 2,
    };

    enum EPanes : int {
        PANES_NOW = 0,
        PANES_LATER = 1,
    };

    CPartitionCtrl(bool compact, wxWindow* parent, wxWindowID id = wxID_ANY, EPanes panes = PANES_NOW);
    ~CPartitionCtrl() override;

    // Keeps the manager's commands and listens through them to the partition.
    void SetCommand(ICommand* command, int partition);
    void SetManagerCommand(ICommandEx* command);
    void SetProgress(Progress::IProgress* progress);
    void SetPrompt(Prompt::IPrompt* prompt);
    // What opens the reports the panes' dialogs write; null: none is opened.
    void SetLauncher(Prompt::ILauncher* launcher);
    // The sound library both panes restore missing sounds from and name categories by.
    void SetSoundLibrary(SoundLibrary::CSoundLibrary* library);
    void SetFeatures(const SPartitionFeatures& features);
    bool SetDualView(bool on);
    void SetOrganizeMode(bool on);
    void SetPartitionState(const SPartitionState& state);
    void SetViewMode(int mode);
    // The main window's bank list (not owned; null for none).
    void SetBankSelector(CBankListCtrl* bankList) { m_bankList = bankList; }
    // Makes the bank list choose the banks of this page's panes, and fills it from the left
    // pane when the partition is one whose banks are chosen there (pianos and samples).
    void AttachBankSelector();

    // Commands of the main window on the whole partition.
    bool Clean();
    bool Format();
    void SetAutoSelect(bool on);
    void SetLocationMap(const uint32_t* banks, int count);
    bool CanClean() const { return m_listing.CanClean(); }
    // The partition's files may be renamed (and duplicated): its contents are known.
    bool CanRename() const { return m_listing.CanRename(); }

    int GetPartitionIndex() const { return m_partition; }
    const SPartitionFeatures& GetFeatures() const { return m_features; }
    int GetPartitionState() const { return m_partitionState; }
    bool IsDualView() const { return m_dualView; }
    // Whether a command of the page or of one of its panes waits for the user's answer.
    bool IsInUse() const;
    // Makes the strip and the panes, with what the page was told for them; nothing when they
    // are made.
    void MakePanes();
    // The panes, made now when they were not (whether they are: GetPanes().HasPanes()).
    CLibrarianCtrl& GetLeft() const;
    CLibrarianCtrl& GetRight() const;
    // Which pane the main window's commands act on, and those commands.
    CPanePair& GetPanes() const { return *m_panes; }
    // The usage and the notice below the panes, made now when they were not.
    CPartitionStrip& GetStrip() { return m_strip.Get(); }
    // The only commands the panes may give.
    IPaneCommand& GetPaneCommands() { return m_paneCommands; }
    // Free and deleted space, in bytes.
    uint64_t GetFreeBytes() const { return m_listing.GetFreeBytes(); }

    // ICallback
    void OnStateChanged(int partition, EState state, const wxString& text) override;
    void OnOperationStarted(int partition, EFileOperation operation, const wxString& text) override;
    Progress::EProgressAnswer OnProgress(int partition, EFileOperation operation,
                                         const SQueueProgress& progress) override;
    void OnOperationDone(const SProgressInfo& info) override;
    void OnPartitionUpdated(int partition, EResultKind resultKind, const Protocol::FileTransfer::SPartitionInfo& info,
                            const Protocol::FileTransfer::CFileMap& files, const wxString& text,
                            bool localUpdate) override;
    void OnFileChanged(int partition, const Protocol::FileTransfer::CFile& file) override;

    // IParentDragDrop
    bool IsDragging() const override;
    int GetDragCount() const override;

private:
    void Arrange();
    void ArbitratePendingSelections();

    SPartitionFeatures m_features;
    int m_partition = -1;
    CPartitionListing m_listing;
    // What the panes ask, handed on to the file manager.
    CPageCommands m_paneCommands;
    Prompt::IPrompt* m_prompt = nullptr;
    bool m_dualView = false;
    int m_partitionState = STATE_DISCONNECTED;
    int m_inUse = 0;
    CPageProgress m_report;
    CBankListCtrl* m_bankList = nullptr;
    // What the panes are told, kept for panes made later.
    SPaneSettings m_told;

    CPartitionStripPlace m_strip;
    std::unique_ptr<CPanePair> m_panes;
};

} // namespace Orsk::FileManager::View

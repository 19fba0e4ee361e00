#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/view/fileview/partitionevents.h"
#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"
#include "orsk/protocol/filetransfer/filelocation.h"

class wxWindow;

namespace Orsk::FileManager::View {
class IFileListCtrl;
}

// Posted by a page, with the page as the event's object, when its selection or its active
// pane changed.
using Orsk::FileManager::View::EVT_PARTITION_ACTIVE_PANE;

// What the main window asks of the page of one partition. The window makes its pages in one
// place (CPartitionPages::Make) and speaks to them only through this.
class IPartitionPage {
public:
    virtual ~IPartitionPage() = default;

    virtual wxWindow* GetWindow() = 0;
    // Whether a command of the page waits for the user's answer: the page must outlive it.
    virtual bool IsInUse() const = 0;
    virtual int GetPartitionIndex() const = 0;
    virtual void SetFeatures(const Orsk::FileManager::View::SPartitionFeatures& features) = 0;
    virtual const Orsk::FileManager::View::SPartitionFeatures& GetFeatures() const = 0;
    // The partition's contents changed: the page shows them again, its selection kept where
    // the files still are.
    virtual void RefreshContents() = 0;
    virtual std::vector<Orsk::Protocol::FileTransfer::SFileLocation> GetSelection() const = 0;
    // The first of them, at most `most`, without gathering thousands.
    virtual std::vector<Orsk::Protocol::FileTransfer::SFileLocation> GetFirstSelected(std::size_t most) const = 0;
    // How many files GetSelection would give, without gathering them.
    virtual std::size_t GetSelectionCount() const = 0;
    // The page's file panes, made when the page comes forward or the window is idle: a page
    // asked for a pane before then makes them on the spot.
    virtual bool HasPanes() const = 0;
    virtual void MakePanes() = 0;
    // Selects the listed locations of the page's partition; the others are ignored.
    virtual void SelectLocations(const std::vector<Orsk::Protocol::FileTransfer::SFileLocation>& locations) = 0;
    virtual void SelectBank(int bank) = 0;
    // The main window's bank list chooses this page's banks from now on.
    virtual void AttachBankSelector() = 0;
    // The bank the active list shows; -2 when it shows every bank.
    virtual int GetCurrentBank() const = 0;
    // The list of the active pane (the left one while the sound library is active).
    virtual const Orsk::FileManager::View::IFileListCtrl& GetActiveFileList() const = 0;
    // A notice about the partition's contents; an empty message takes it away.
    virtual void SetPartitionNotice(const wxString& message, bool offerConversion) = 0;
    virtual wxString GetPartitionNotice() const = 0;
    virtual void SetOrganizeMode(bool on) = 0;
    virtual bool IsOrganizeMode() const = 0;
    virtual void SetDualView(bool on) = 0;
    virtual bool IsDualView() const = 0;
    virtual void SetAutoSelect(bool on) = 0;
    // The model's order of the banks (at most six entries), for the lists and the bank
    // choice; nothing for a model without one.
    virtual void SetLocationMap(const std::uint32_t* banks, int count) = 0;
    virtual bool IsAutoSelect() const = 0;
    // The lists show their download queue.
    virtual bool IsTransferMode() const = 0;
    // The partition's last state as the file layer reported it (ICallback::EState).
    virtual int GetPartitionState() const = 0;
    // Free and deleted space of the partition, in bytes.
    virtual std::uint64_t GetFreeBytes() const = 0;

    // What the selection allows.
    virtual bool CanClean() const = 0;
    virtual bool CanRename() const = 0;
    virtual bool CanDeleteSelection() const = 0;
    virtual bool CanReplaceSelection() const = 0;
    virtual bool CanRelinkSelection() const = 0;
    // The bytes the selected files hold.
    virtual std::uint64_t GetSelectionSize() const = 0;

    // The commands the page carries out itself.
    virtual void DeleteSelection() = 0;
    virtual void Rename() = 0;
    virtual void DuplicateSelection() = 0;
    virtual void SelectAll(bool select) = 0;
    virtual void InvertSelection() = 0;
    virtual void Find() = 0;
    // The keyboard goes to the active pane's list, where the shortcuts and keys act.
    virtual void FocusActiveList() = 0;
    virtual void Clean() = 0;
    virtual void Format() = 0;
    virtual void Repair() = 0;
    // The sound library becomes the page's active pane, until a pane of the page is chosen.
    virtual void ActivateSoundLibrary() = 0;
    virtual bool IsSoundLibraryActive() const = 0;
    // The active pane's list is the one that keeps its selection.
    virtual void UpdateActiveHighlight() = 0;
};

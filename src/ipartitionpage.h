#pragma once

#include <vector>

#include <wx/event.h>

#include "orsk/filemanager/view/spartitionfeatures.h"
#include "orsk/protocol/filetransfer/filelocation.h"

class wxWindow;

// Posted by a page, with the page as the event's object, when its selection or its active
// pane changed.
wxDECLARE_EVENT(EVT_PARTITION_ACTIVE_PANE, wxCommandEvent);

// What the main window asks of the page of one partition. The window makes its pages in one
// place (CFrmMain::MakePartitionPage) and speaks to them only through this.
class IPartitionPage {
public:
    virtual ~IPartitionPage() = default;

    virtual wxWindow* GetWindow() = 0;
    virtual int GetPartitionIndex() const = 0;
    virtual void SetFeatures(const Orsk::FileManager::View::SPartitionFeatures& features) = 0;
    virtual const Orsk::FileManager::View::SPartitionFeatures& GetFeatures() const = 0;
    // The partition's contents changed: the page shows them again, its selection kept where
    // the files still are.
    virtual void RefreshContents() = 0;
    virtual std::vector<Orsk::Protocol::FileTransfer::SFileLocation> GetSelection() const = 0;
    // Selects the listed locations of the page's partition; the others are ignored.
    virtual void SelectLocations(const std::vector<Orsk::Protocol::FileTransfer::SFileLocation>& locations) = 0;
    virtual void SelectBank(int bank) = 0;
    // A notice about the partition's contents; an empty message takes it away.
    virtual void SetPartitionNotice(const wxString& message, bool offerConversion) = 0;
    virtual wxString GetPartitionNotice() const = 0;
    virtual void SetOrganizeMode(bool on) = 0;
    virtual bool IsOrganizeMode() const = 0;
    virtual void SetDualView(bool on) = 0;
    virtual bool IsDualView() const = 0;
    virtual void SetAutoSelect(bool on) = 0;
    virtual bool IsAutoSelect() const = 0;
};

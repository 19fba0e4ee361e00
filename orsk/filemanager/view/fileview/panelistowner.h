#pragma once

#include "orsk/filemanager/view/fileview/ifilelistctrl.h"

namespace Orsk::FileManager::View {

class CPaneContents;
class CPaneDrop;
class CPaneMissingSounds;
class IPaneHost;
struct SPaneServices;

// A librarian pane as its file list sees it: the texts of the partition's files (bank labels,
// the space a file takes, missing dependencies and users, the program selection) and what
// becomes of a drop on the list: files of the computer go to the pane's drop (CPaneDrop);
// instrument files of the partition are copied, moved or swapped, after every dragged
// location was checked against the partition.
class CPaneListOwner : public IFileListCtrl {
public:
    CPaneListOwner(IPaneHost& host, const SPaneServices& services, CPaneContents& contents, CPaneDrop& drop,
                   const CPaneMissingSounds& missingSounds);

    int GetPartitionIndex() const override;
    wxString GetPartitionName() const override;
    int GetCurrentBank() const override;
    wxString GetBankLabel(int bank) const override;
    bool IsAllBanksShown() const override;
    bool IsSingleBank() const override;
    void ShowTip(const wxString& text) override;
    uint32_t BlockAlignedSize(uint32_t size) const override;
    wxString GetDependencyText(const CFile& file, int& count) const override;
    wxString GetUsageText(const CFile& file, int& count) const override;
    wxString GetSelectionText(const CFile& file) const override;
    wxDragResult OnFilesDropped(const SFileLocation& target, const wxArrayString& files, wxDragResult suggested) override;
    wxDragResult OnIdListDropped(const SFileLocation& target, const IDListDataObject& ids,
                                 wxDragResult suggested) override;
    ICommandEx* GetManagerCommand() override;
    void GetInstruments(std::vector<SoundLibrary::SBankCategory>& out) const override;

private:
    IPaneHost& m_host;
    const SPaneServices& m_services;
    CPaneContents& m_contents;
    CPaneDrop& m_drop;
    const CPaneMissingSounds& m_missingSounds;
};

} // namespace Orsk::FileManager::View

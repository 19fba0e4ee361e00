#pragma once

#include <wx/arrstr.h>

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/fileview/ifilelistctrl.h"
#include "orsk/filemanager/view/filelistmodel/sfilelistsetup.h"

namespace Sorvel::Test {

// A librarian pane as a file list sees it, over one live partition of a session: bank
// labels from the partition's description, every bank shown, and the drops it is handed
// kept for the test to look at.
class CSessionLibrarian : public Orsk::FileManager::View::IFileListCtrl {
public:
    CSessionLibrarian(const Orsk::FileManager::CPartition& partition, int index) : m_partition(partition), m_index(index) {}

    int GetPartitionIndex() const override { return m_index; }
    wxString GetPartitionName() const override { return m_partition.GetName(); }
    int GetCurrentBank() const override { return allBanks ? -2 : currentBank; }
    wxString GetBankLabel(int bank) const override;
    bool IsAllBanksShown() const override { return allBanks; }
    bool IsSingleBank() const override { return m_partition.GetInfo().RealBankCount() == 1; }
    void ShowTip(const wxString& text) override { tip = text; }
    uint32_t BlockAlignedSize(uint32_t size) const override;
    wxString GetDependencyText(const CFile& file, int& count) const override;
    wxString GetUsageText(const CFile& file, int& count) const override;
    wxString GetSelectionText(const CFile&) const override { return wxString(); }
    wxDragResult OnFilesDropped(const SFileLocation& target, const wxArrayString& files, wxDragResult suggested) override;
    wxDragResult OnIdListDropped(const SFileLocation& target, const Orsk::FileManager::View::IDListDataObject& ids,
                                 wxDragResult suggested) override;

    Orsk::FileManager::ICommandEx* GetManagerCommand() override { return command; }
    void GetInstruments(std::vector<Orsk::SoundLibrary::SBankCategory>& out) const override { out = {{wxString(), -1, -1}}; }

    // The banks of the partition as a list shows them in organize mode.
    Orsk::FileManager::View::SFileListSetup MakeSetup() const;
    // The titles a librarian gives its list.
    static wxArrayString Titles();

    bool allBanks = true;
    int currentBank = 0;
    wxString tip;
    SFileLocation droppedAt;
    wxArrayString droppedFiles;
    std::vector<SFileLocation> droppedIds;
    wxDragResult answer = wxDragCopy;
    Orsk::FileManager::ICommandEx* command = nullptr;

private:
    const Orsk::FileManager::CPartition& m_partition;
    int m_index;
};

} // namespace Sorvel::Test

/*
 * Declares a page that is two things at once: the librarian control of a partition and the main
 * window's IPartitionPage. Several names occur in both bases, so many short overrides forward to
 * the CPartitionCtrl member of the same name, while others go to the panes behind GetPanes.
 * CPartitionPages creates the page, sets its features and modes and puts it into the notebook; its
 * panes can be made later, when the window is idle. The state kept here is the prompt, the notice
 * and two mode flags.
 */
#pragma once

#include <memory>

#include "orsk/filemanager/view/fileview/panepair.h"
#include "orsk/filemanager/view/fileview/partitionctrl.h"
#include "src/ipartitionpage.h"

namespace Orsk::Prompt {
class CWxPrompt;
}

// The page of one partition in the main window: the librarian panes of the partition,
// answering the main window's questions and commands.
class CPartitionPage : public Orsk::FileManager::View::CPartitionCtrl, public IPartitionPage {
public:
    // Listens to the partition through the manager's commands for as long as the
    // connection lasts: the window builds its pages once per connection. The page and its
    // panes report through the progress interface (none: they stay silent).
    CPartitionPage(wxWindow* parent, Orsk::FileManager::ICommandEx& command, int partition,
                   Orsk::Progress::IProgress* progress);
    ~CPartitionPage() override;

    wxWindow* GetWindow() override { return this; }
    // The qualified name matters, here and in the similar overrides: a bare call would find this
    // override again and never end. RemovePages asks it to choose between destroying the page and
    // keeping it hidden for a while.
    bool IsInUse() const override { return CPartitionCtrl::IsInUse(); }
    int GetPartitionIndex() const override { return CPartitionCtrl::GetPartitionIndex(); }
    void SetFeatures(const Orsk::FileManager::View::SPartitionFeatures& features) override;
    const Orsk::FileManager::View::SPartitionFeatures& GetFeatures() const override
    {
        return CPartitionCtrl::GetFeatures();
    }
    // The panes follow the partition themselves.
    void RefreshContents() override {}
    std::vector<Orsk::Protocol::FileTransfer::SFileLocation> GetSelection() const override;
    std::vector<Orsk::Protocol::FileTransfer::SFileLocation> GetFirstSelected(std::size_t most) const override;
    std::size_t GetSelectionCount() const override;
    // MakeNextPanes looks for a page that answers false and calls its MakePanes, one page in an
    // idle event. This must turn true once the panes exist, or the idle work would not come to an
    // end.
    bool HasPanes() const override { return GetPanes().HasPanes(); }
    void MakePanes() override { CPartitionCtrl::MakePanes(); }
    void SelectLocations(const std::vector<Orsk::Protocol::FileTransfer::SFileLocation>& locations) override;
    void SelectBank(int bank) override { GetPanes().SelectBank(bank); }
    void AttachBankSelector() override { CPartitionCtrl::AttachBankSelector(); }
    int GetCurrentBank() const override;
    const Orsk::FileManager::View::IFileListCtrl& GetActiveFileList() const override;
    void SetPartitionNotice(const wxString& message, bool offerConversion) override;
    wxString GetPartitionNotice() const override;
    void SetOrganizeMode(bool on) override;
    bool IsOrganizeMode() const override { return m_organize; }
    // No copy is kept here, unlike the organize and auto-select flags: the control itself answers
    // IsDualView.
    void SetDualView(bool on) override { CPartitionCtrl::SetDualView(on); }
    bool IsDualView() const override { return CPartitionCtrl::IsDualView(); }
    void SetAutoSelect(bool on) override;
    bool IsAutoSelect() const override { return m_autoSelect; }
    bool IsTransferMode() const override;
    int GetPartitionState() const override { return CPartitionCtrl::GetPartitionState(); }
    std::uint64_t GetFreeBytes() const override { return CPartitionCtrl::GetFreeBytes(); }
    bool CanClean() const override { return CPartitionCtrl::CanClean(); }
    bool CanRename() const override { return CPartitionCtrl::CanRename(); }
    bool CanDeleteSelection() const override { return GetSelectionCount() > 0; }
    bool CanReplaceSelection() const override;
    bool CanRelinkSelection() const override;
    std::uint64_t GetSelectionSize() const override;
    void DeleteSelection() override;
    void Rename() override;
    void DuplicateSelection() override;
    void SelectAll(bool select) override { GetPanes().SelectAll(select); }
    void InvertSelection() override;
    void Find() override;
    void SetLocationMap(const std::uint32_t* banks, int count) override { CPartitionCtrl::SetLocationMap(banks, count); }
    void FocusActiveList() override;
    void Clean() override { CPartitionCtrl::Clean(); }
    void Format() override { CPartitionCtrl::Format(); }
    void Repair() override { GetPanes().Repair(); }
    void ActivateSoundLibrary() override { GetPanes().ActivateSoundLibrary(); }
    // Index 2 is the sound library's place among the panes.
    bool IsSoundLibraryActive() const override { return GetPanes().GetActivePane() == 2; }
    void UpdateActiveHighlight() override { GetPanes().UpdateActiveHighlight(); }

private:
    std::unique_ptr<Orsk::Prompt::CWxPrompt> m_prompt;
    wxString m_notice;
    // IsOrganizeMode and IsAutoSelect answer from these two flags, so each setter must both write
    // its flag and tell the control.
    bool m_organize = false;
    bool m_autoSelect = false;
};

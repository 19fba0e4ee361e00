#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/feature/filelist.h"
#include "orsk/filemanager/view/viewrecords/eicon.h"

namespace Orsk::Product {
class SPartition;
}

namespace Orsk::FileManager::Feature {

// What the bank download dialog decides, without a display: the source files and which of
// them go down, the bank rows and the chosen bank, add or replace, the switch to the whole
// partition (every bank at once) when the source outnumbers a bank or comes from several
// banks, the bank a bank-locked source goes back to, whether the files fit, and every text
// the dialog shows. Programs of an older model that the connected one converts are
// converted when they arrive. Each change recomputes the lists and the controls' state.
// GUI thread only.
class CBankDownloadChoice {
public:
    // The bank meaning every bank of the partition.
    static constexpr int kAllBanks = SDownloadTarget::kEveryBank;

    // One line of the details tree; parents come before their children.
    struct SDetailItem {
        int parent = -1;  // the index of the folder item it lies in; -1: the hidden root
        wxString label;
        View::EIcon icon = View::ICON_FOLDER;
        bool grey = false;  // a file that will not be downloaded
    };

    struct SDetails {
        std::vector<SDetailItem> items;
        wxString summary;  // "12 programs in 2 folders to download:"
    };

    // The outcome of the check of the destination.
    struct SDestinationCheck {
        bool ok = true;
        wxString text;
    };

    // partition: the live partition's index; bank: the bank of the target location (any
    // other number selects the first row); noun: the partition's item noun; replace:
    // whether "Replace" starts chosen.
    CBankDownloadChoice(ICommandEx& command, Prompt::IPrompt& prompt, unsigned partition, int bank,
                        const wxString& noun, bool replace);

    // Takes a new set of source files: converts programs of older models, checks them
    // (refused files leave the source empty) and recomputes everything.
    void SetSourceFiles(const CLocalFileCollection& files);
    // The radio buttons and the bank list.
    void SetReplaceChecked(bool replace);
    void SelectRow(int row);

    // "Program Download".
    wxString GetTitle() const;
    wxString GetDescription() const;
    wxString GetSourceText() const;
    // The warning row; empty: hidden.
    const wxString& GetWarning() const { return m_warning; }

    const std::vector<wxString>& GetBankRows() const { return m_rows; }
    int GetSelectedRow() const { return m_row; }
    bool IsBankListEnabled() const { return m_bankListEnabled; }
    // The replace radio button's state; it counts only while replacing is not blocked.
    bool IsReplaceChecked() const { return m_replaceChecked; }
    bool IsReplace() const { return !m_replaceBlocked && m_replaceChecked; }
    // kAllBanks for the all-banks row.
    int GetSelectedBank() const;
    bool IsWholePartition() const { return m_wholePartition; }
    bool SpansBanks() const { return m_spansBanks; }
    bool IsReplaceBlocked() const { return m_replaceBlocked; }
    bool IsDownloadEnabled() const { return m_downloadEnabled; }
    // The browse buttons show only while there is no source; the details need one.
    bool IsSourceEmpty() const { return m_files.GetSource().Size() == 0; }
    // Programs of an older model are being converted: the dialog must not end meanwhile.
    bool IsConverting() const { return m_converting; }
    unsigned GetBankCount() const { return m_bankCount; }

    const CFileList& GetFileList() const { return m_files; }
    const CLocalFileCollection& GetFilesToDownload() const { return m_files.GetDownload(); }

    // The question before a download that replaces the banks' contents; empty when the
    // download adds.
    wxString GetConfirmation() const;
    // Puts that question ("Bank Download", Yes/No) when there is one; true when the
    // download goes ahead.
    bool ConfirmDownload();
    // The folder chooser's title.
    static wxString GetFolderTitle() { return wxS("Please select the bank folder"); }
    SDetails BuildDetails() const;

private:
    const CPartition* GetLive() const;
    const Product::SPartition& GetModel() const;
    int RowOfBank(int bank) const;
    void FillBanks();
    void SetAllBanksRow(bool add);
    void SelectBank(int bank);
    void UpdateFileLists();
    void UpdateControls();
    // True when it switched between one bank and the whole partition (and recomputed).
    bool CheckDestination(SDestinationCheck& result);
    // The same switch alone: whether the source needs the whole partition now.
    bool FollowWholePartition();
    // The ready files with the programs of older models converted.
    CLocalFileCollection ConvertPrograms(const CLocalFileCollection& files);

    ICommandEx& m_command;
    Prompt::IPrompt& m_prompt;
    unsigned m_partition;
    int m_initialBank;
    wxString m_noun;
    unsigned m_bankCount = 0;
    CFileList m_files;

    std::vector<wxString> m_rows;
    int m_row = 0;
    bool m_bankListEnabled = true;
    bool m_replaceChecked = false;
    bool m_wholePartition = false;
    bool m_spansBanks = false;
    bool m_replaceBlocked = false;
    // The bank a bank-locked source came from, which the list keeps; -1: none.
    int m_lockedBank = -1;
    bool m_downloadEnabled = false;
    bool m_converting = false;
    wxString m_warning;
};

} // namespace Orsk::FileManager::Feature

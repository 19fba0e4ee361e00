/*
 * Stands in for the surroundings of a file list, so that its model can be tested without a real
 * librarian. The owner answers from public fields which a test changes directly, with files looked
 * up by name, so two files of the same name get the same answers. The formatter turns values into
 * short tagged texts that reveal which value was used.
 */
#pragma once

#include <map>

#include <wx/string.h>

#include "orsk/filemanager/view/viewrecords/iformatter.h"
#include "orsk/filemanager/view/filelistmodel/ifilelistowner.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Sorvel::Test {

// A librarian as a file list sees it: fixed answers a test sets per file name.
class CFakeListOwner : public Orsk::FileManager::View::IFileListOwner {
public:
    int GetPartitionIndex() const override { return partition; }
    wxString GetPartitionName() const override { return "Samp Lib"; }
    // Showing all banks takes precedence over currentBank and is reported as -2.
    int GetCurrentBank() const override { return allBanks ? -2 : currentBank; }
    wxString GetBankLabel(int bank) const override { return wxString::Format("Bank %d", bank); }
    bool IsAllBanksShown() const override { return allBanks; }
    bool IsSingleBank() const override { return singleBank; }
    void ShowTip(const wxString& text) override { tip = text; }
    // Rounds up to whole blocks of 1024 bytes: 2000 becomes 2048, 5000 becomes 5120, and 0 stays
    // 0. The sum stays within 32 bits for sizes up to 0xFFFFFC00.
    uint32_t BlockAlignedSize(uint32_t size) const override { return (size + 1023) / 1024 * 1024; }
    // The number goes out through count and the text is made from the same number, so the two
    // cannot disagree. Zero gives "OK".
    wxString GetDependencyText(const CFile& file, int& count) const override
    {
        count = Lookup(missing, file);
        return count > 0 ? wxString::Format("%d missing", count) : wxString("OK");
    }
    wxString GetUsageText(const CFile& file, int& count) const override
    {
        count = Lookup(users, file);
        return count > 0 ? wxString::Format("Used by %d", count) : wxString("Unused");
    }
    wxString GetSelectionText(const CFile& file) const override
    {
        return selected.count(file.GetName()) != 0 ? wxString("Included in current Program/Preset selection")
                                                   : wxString();
    }

    int partition = 1;
    bool allBanks = true;
    bool singleBank = false;
    int currentBank = 0;
    // Holds only the latest tip, since ShowTip overwrites it.
    wxString tip;
    std::map<wxString, int> missing;   // by file name
    std::map<wxString, int> users;     // by file name
    std::map<wxString, bool> selected; // by file name

private:
    // A name without an entry counts as 0, so tests list only the files that matter. Using find
    // leaves the table unchanged, as its const reference requires.
    static int Lookup(const std::map<wxString, int>& table, const CFile& file)
    {
        const auto it = table.find(file.GetName());
        return it == table.end() ? 0 : it->second;
    }
};

// A formatter whose texts show what they were made from.
class CTagFormatter : public Orsk::FileManager::View::IFormatter {
public:
    // Locations count from 0 but are shown from 1, so location 0 reads "L1".
    wxString FormatLocation(uint32_t location) const override { return wxString::Format("L%u", location + 1); }
    // Written in hexadecimal, so 0x10002 reads "C10002".
    wxString FormatCategory(uint32_t category) const override { return wxString::Format("C%X", category); }
    wxString FormatName(const wxString& name) const override { return name; }
    wxString FormatInfo(const wxString& name) const override { return "i:" + name; }
    wxString FormatVersion(uint32_t version) const override { return wxString::Format("v%u", version); }
    wxString FormatSize(uint32_t bytes) const override { return wxString::Format("%u B", bytes); }
};

} // namespace Sorvel::Test

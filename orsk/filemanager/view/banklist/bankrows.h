#pragma once

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

namespace Orsk::Protocol::FileTransfer {
class CFileMap;
struct SPartitionInfo;
}

namespace Orsk::FileManager::View {

// The rows of the bank list, without the window: one per bank and "All", or for a
// single-bank partition whose kind the sound library sorts into categories, one per
// category and "All". The rows are rebuilt only when the files per bank changed, so that a
// refill with the same contents keeps the user's place.
class CBankRows {
public:
    // A bank of the sound library's list for the partition's kind.
    struct SLibraryBank {
        wxString name;
        int32_t code;  // the category, high half first
    };

    // Counts the files per bank (files of a bank the partition does not have are left out)
    // and works the rows out again when the counts differ from the last fill's. True when
    // the rows were rebuilt.
    bool Fill(const Protocol::FileTransfer::SPartitionInfo& partition, const Protocol::FileTransfer::CFileMap& files,
              const std::vector<SLibraryBank>& libraryBanks);

    // "Category" for category rows, else "Bank".
    const wxString& GetTitle() const { return m_title; }
    const wxArrayString& GetTexts() const { return m_texts; }
    bool IsCategoryMode() const { return m_categoryMode; }
    // In category mode: each row's category, -1 for "All".
    const std::vector<int32_t>& GetCategoryCodes() const { return m_categoryCodes; }
    // The row that shows the bank, or -1 when there is none (a bank of -1, or beyond the
    // rows).
    int RowOfBank(int bank) const;

    // The name under which the sound library lists the banks of a partition's kind.
    static wxString LibraryName(const wxString& partitionName);

private:
    std::vector<uint32_t> m_bankFileCounts;
    std::vector<SLibraryBank> m_libraryBanks;
    bool m_filled = false;
    bool m_categoryMode = false;
    wxString m_title;
    wxArrayString m_texts;
    std::vector<int32_t> m_categoryCodes;
};

} // namespace Orsk::FileManager::View

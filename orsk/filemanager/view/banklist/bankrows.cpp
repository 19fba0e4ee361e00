/*
 * Works out the texts of a bank list and remembers the file counts and library banks they came
 * from. Fill compares new input with that memory and leaves everything untouched when it matches;
 * otherwise it replaces the memory, then the rows. Row numbers double as bank indexes in bank mode
 * and as indexes into the category codes in category mode.
 */
#include "orsk/filemanager/view/banklist/bankrows.h"

#include <algorithm>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Orsk::FileManager::View {

bool CBankRows::Fill(const Protocol::FileTransfer::SPartitionInfo& partition,
                     const Protocol::FileTransfer::CFileMap& files, const std::vector<SLibraryBank>& libraryBanks)
{
    const size_t bankCount = partition.RealBankCount();
    std::vector<uint32_t> counts(bankCount, 0);
    for (const auto& [location, file] : files)
        if (location.bank >= 0 && static_cast<size_t>(location.bank) < bankCount)
            ++counts[static_cast<size_t>(location.bank)];
    // The library's list may arrive after the partition: new categories rebuild too.
    const bool sameLibrary = std::equal(libraryBanks.begin(), libraryBanks.end(), m_libraryBanks.begin(),
                                        m_libraryBanks.end(), [](const SLibraryBank& a, const SLibraryBank& b) {
                                            return a.name == b.name && a.code == b.code;
                                        });
    // m_filled makes the first fill build rows even when there are no banks and no library list,
    // which would otherwise equal the initial empty state.
    if (m_filled && counts == m_bankFileCounts && sameLibrary)
        return false;
    m_filled = true;
    m_bankFileCounts = std::move(counts);
    m_libraryBanks = libraryBanks;

    m_categoryCodes.clear();
    m_texts.clear();
    m_categoryMode = bankCount <= 1 && !libraryBanks.empty();
    m_title = m_categoryMode && bankCount == 1 ? "Category" : "Bank";
    if (!m_categoryMode) {
        for (size_t bank = 0; bank < bankCount; ++bank)
            m_texts.Add(partition.banks[bank].GetLabel());
        // Comes last so that a row equals its bank: with 4 banks, rows 0 to 3 are banks and row 4
        // is this one.
        m_texts.Add("All");
    } else if (bankCount == 1) {
        for (const SLibraryBank& bank : libraryBanks) {
            m_texts.Add(bank.name);
            m_categoryCodes.push_back(bank.code);
        }
        // Keeps the codes parallel to the texts: 3 categories give 4 of each.
        m_categoryCodes.push_back(-1);
        m_texts.Add("All");
    }
    return true;
}

int CBankRows::RowOfBank(int bank) const
{
    // The row after the last bank is accepted too: with 4 banks, 4 gives row 4 and 5 gives -1.
    return bank >= 0 && static_cast<size_t>(bank) < m_texts.size() ? bank : -1;
}

wxString CBankRows::LibraryName(const wxString& partitionName)
{
    if (partitionName == "Samp Lib")
        return "sample";
    if (partitionName == "Piano")
        return "piano";
    return partitionName;
}

} // namespace Orsk::FileManager::View

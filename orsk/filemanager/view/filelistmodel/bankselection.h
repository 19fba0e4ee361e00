#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Orsk::FileManager::View {

// Which bank of a partition a librarian pane shows, or, in a single-bank partition the sound
// library names categories for, which categories. A row is a bank (the row after the last
// bank: every bank) or a category (the last row: every category); -1 and -2 also stand for
// every bank.
class CBankSelection {
public:
    // The banks a model shows beside a category, as library-bank keys (category in the low
    // half); empty: no model connected.
    using RelatedBanks = std::function<void(int32_t category, std::vector<int>& keys)>;

    // The partition's description arrived: its bank count and the categories the sound
    // library names for it (category in the high half). Categories count only for a
    // single-bank partition; a row beyond the new rows falls back to every bank (one bank:
    // that bank).
    void SetBanks(size_t banks, const std::vector<int32_t>& libraryCategories);
    // The row shown (-1 before any).
    int GetRow() const { return m_row; }
    // The bank shown, -2 for every bank.
    int GetCurrentBank() const { return IsAllBanksShown() ? -2 : m_row; }
    bool IsAllBanksShown() const;
    // Whether a file of that bank is in the bank shown.
    bool ShowsBank(int bank) const { return IsAllBanksShown() || bank == m_row; }
    // Shows a bank; one out of range is every bank.
    void SelectBank(int bank);
    // A single-bank library partition: shows the category of that row. False when there are
    // no categories.
    bool SelectCategoryRow(int row);
    // The rows are the library's categories.
    bool HasCategories() const { return !m_categoryIds.empty(); }
    // The categories chosen, every category (-1) while none is.
    std::vector<int32_t> ChosenOrAll() const;

    // The categories a file may carry to be shown: each chosen one and those the model shows
    // beside it, turned to category ids.
    std::vector<int32_t> CategoryFilter(const RelatedBanks& related) const;
    // Whether a file of that bank and category is shown, the filter from CategoryFilter. In
    // organize mode every category of the partition is shown.
    bool Shows(int bank, int32_t category, const std::vector<int32_t>& filter, bool organize) const;

    // The entries of a bank choice list the banks in the order given (the banks' indexes);
    // "every bank" and the categories keep their places.
    int EntryToBank(int entry, const std::vector<int>& order) const;
    int BankToEntry(int bank, const std::vector<int>& order) const;

private:
    size_t m_banks = 0;
    int m_row = -1;
    // The library's categories, each high half first, -1 last for every category.
    std::vector<int32_t> m_categoryIds;
    std::vector<int32_t> m_chosenCategories;
};

} // namespace Orsk::FileManager::View

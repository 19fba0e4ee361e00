/*
 * Keeps one row number whose meaning depends on whether m_categoryIds is empty: a bank or a
 * category. SetBanks sets up that meaning and repairs a row that no longer fits, and the Select
 * methods move the row. For category rows, CategoryFilter turns the choice into a list of ids that
 * the caller passes to Shows for each file.
 */
#include "orsk/filemanager/view/filelistmodel/bankselection.h"

#include <algorithm>

namespace Orsk::FileManager::View {

void CBankSelection::SetBanks(size_t banks, const std::vector<int32_t>& libraryCategories)
{
    m_banks = banks;
    // Read before the clear, since it tells categories that have just appeared from a mere
    // refresh, which keeps a valid row.
    const bool hadCategories = !m_categoryIds.empty();
    m_categoryIds.clear();
    if (banks == 1 && !libraryCategories.empty()) {
        m_categoryIds = libraryCategories;
        m_categoryIds.push_back(-1);
        // Categories that appear start at the row for every category, so that nothing
        // seems to vanish from the list.
        if (!hadCategories || m_row < 0 || static_cast<size_t>(m_row) >= m_categoryIds.size())
            m_row = static_cast<int>(m_categoryIds.size()) - 1;
    }
    const size_t rows = m_categoryIds.empty() ? banks : m_categoryIds.size();
    // A row equal to the count is still valid, as it means every bank. With 4 banks, row 4 stays
    // and row 6 becomes 4.
    if (m_row < 0 || static_cast<size_t>(m_row) > rows)
        m_row = banks == 1 ? 0 : static_cast<int>(banks);
}

bool CBankSelection::IsAllBanksShown() const
{
    if (m_row == -1 || m_row == -2)
        return true;
    // A single bank without categories has row 0 and 0 ids, so showing it counts as showing every
    // bank.
    return m_banks >= 2 ? static_cast<size_t>(m_row) == m_banks : static_cast<size_t>(m_row) == m_categoryIds.size();
}

void CBankSelection::SelectBank(int bank)
{
    const int banks = static_cast<int>(m_banks);
    m_row = bank < 0 || bank > banks ? banks : bank;
}

bool CBankSelection::SelectCategoryRow(int row)
{
    if (m_categoryIds.empty())
        return false;
    // A category choice replaces the previous one, so at most one is held at a time.
    if (row >= 0 && static_cast<size_t>(row) < m_categoryIds.size())
        m_chosenCategories = {m_categoryIds[static_cast<size_t>(row)]};
    m_row = row;
    return true;
}

std::vector<int32_t> CBankSelection::ChosenOrAll() const
{
    return m_chosenCategories.empty() ? std::vector<int32_t>{-1} : m_chosenCategories;
}

std::vector<int32_t> CBankSelection::CategoryFilter(const RelatedBanks& related) const
{
    std::vector<int32_t> filter;
    for (const int32_t id : m_chosenCategories) {
        filter.push_back(id);
        if (!related || id == -1)
            continue;
        // The model lists its related categories low half first.
        std::vector<int> keys;
        related(id, keys);
        for (const int key : keys) {
            // Swaps the halves into category id order: 0x00050003 becomes 0x00030005. The shifts
            // are done unsigned so that a negative key does not drag its sign bit along.
            const auto bits = static_cast<uint32_t>(key);
            filter.push_back(static_cast<int32_t>((bits << 16) | (bits >> 16)));
        }
    }
    return filter;
}

bool CBankSelection::Shows(int bank, int32_t category, const std::vector<int32_t>& filter, bool organize) const
{
    const bool allBanks = IsAllBanksShown();
    if (m_categoryIds.empty())
        return allBanks || bank == m_row;
    if (allBanks || organize)
        return true;
    // Files with category -1 or 0 pass whatever is chosen, so they cannot disappear behind a
    // category. A -1 in the filter, from the last row, admits every file.
    return category == -1 || category == 0 || filter.empty() ||
           std::find(filter.begin(), filter.end(), -1) != filter.end() ||
           std::find(filter.begin(), filter.end(), category) != filter.end();
}

int CBankSelection::EntryToBank(int entry, const std::vector<int>& order) const
{
    // Entries beyond the order pass through unchanged. With order {2, 0, 1}, entry 0 is bank 2 and
    // entry 3 remains 3, every bank.
    if (!m_categoryIds.empty() || entry < 0 || static_cast<size_t>(entry) >= order.size())
        return entry;
    return order[static_cast<size_t>(entry)];
}

int CBankSelection::BankToEntry(int bank, const std::vector<int>& order) const
{
    if (!m_categoryIds.empty())
        return bank;
    // The inverse lookup: with order {2, 0, 1}, bank 2 is entry 0, while 3 or -2 is not found and
    // is returned as it is.
    const auto found = std::find(order.begin(), order.end(), bank);
    return found == order.end() ? bank : static_cast<int>(found - order.begin());
}

} // namespace Orsk::FileManager::View

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orsk::FileManager::View {

class CItem;

// The row order of one file list: the rows in display order and the column they are
// sorted by. Every kind orders rows by one key and then by location, so that rows with
// equal keys keep ascending location order in either direction; the transfer kind alone
// has no tie-break. A bank order table, when given, makes banks 0 to 5 sort as their
// table entries (the instruments number some banks out of their panel order).
struct SItemSorter {
    static constexpr int kBankOrderCount = 6;

    SItemSorter() = default;
    SItemSorter(const SItemSorter&) = delete;
    SItemSorter& operator=(const SItemSorter&) = delete;

    // The list's rows, which the list keeps in location order.
    void SetRows(const std::vector<CItem*>& rows) { m_rows = rows; }
    void ClearRows() { m_rows.clear(); }
    CItem* Row(uint32_t index) const { return m_rows[index]; }
    void ReplaceRow(uint32_t index, CItem* row) { m_rows[index] = row; }
    size_t RowCount() const { return m_rows.size(); }
    // The row's position, or all bits set when it is not in the list.
    uint32_t IndexOf(const CItem* row) const;

    void SetSort(int kind, int descending);
    // The same column again flips the direction; another column keeps it.
    void ClickColumn(int kind);
    // Takes up the bank order table when one has been given.
    void ResetBankOrder();
    // Gives a bank order (at most six values are read); null or 0 values switch it off.
    // In force from the next ResetBankOrder or ClickColumn.
    void SetLocationMap(const int* values, int count);
    void SetCategoryByDisplayOrder(bool on) { m_categoryByDisplayOrder = on; }
    void SetStatusByTransfer(bool on) { m_statusByTransfer = on; }

    // Sorts the rows by the kind; a kind outside the columns leaves them as they are.
    void Sort();
    // Whether a goes before b in ascending order of the kind: the ordering Sort uses.
    bool Less(const CItem& a, const CItem& b) const;

    int GetKind() const { return m_kind; }
    int GetDescending() const { return m_descending; }
    bool IsBankOrderActive() const { return m_bankOrderActive; }
    bool IsBankOrderEnabled() const { return m_bankOrderEnabled; }
    int GetBankOrderEntry(int index) const { return m_bankOrderTable[index]; }
    bool IsStatusByTransfer() const { return m_statusByTransfer; }

private:
    bool HasTextKey() const;
    void SortByTextKey();
    uint32_t SortBank(const CItem& row) const;
    bool LocationLess(const CItem& a, const CItem& b) const;
    bool TieBreak(const CItem& a, const CItem& b) const;

    int m_kind = 0;
    int m_descending = 0;
    bool m_bankOrderActive = false;
    const int* m_bankOrder = m_bankOrderTable.data();
    int m_bankOrderCount = kBankOrderCount;
    std::vector<CItem*> m_rows;
    bool m_bankOrderEnabled = false;
    std::array<int, kBankOrderCount> m_bankOrderTable{0, 1, 2, 3, 4, 5};
    bool m_categoryByDisplayOrder = false;
    bool m_statusByTransfer = false;
};

} // namespace Orsk::FileManager::View

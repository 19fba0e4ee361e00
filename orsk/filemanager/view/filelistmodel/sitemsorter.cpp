#include "orsk/filemanager/view/filelistmodel/sitemsorter.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "orsk/codec/categoryorder.h"
#include "orsk/codec/soundcategories.h"
#include "orsk/filemanager/view/filelistmodel/citem.h"
#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/filelistmodel/irowstatussource.h"

namespace Orsk::FileManager::View {

namespace {

// rank[category][sub-category] of the categories' display order; pairs the order does not
// name rank 0, as does the code -1 (no category).
class CCategoryRanks {
public:
    static const CCategoryRanks& Get()
    {
        static const CCategoryRanks ranks;
        return ranks;
    }

    unsigned Rank(int32_t code) const
    {
        if (code == -1)
            return 0;
        const Codec::SCategory split = Codec::SplitCategoryCode(code);
        const auto category = static_cast<unsigned>(split.category);
        const auto sub = static_cast<unsigned>(split.subCategory);
        // A code beyond the table ranks as the pairs the order leaves out.
        if (category >= Codec::kCategoryCount || sub >= m_width)
            return 0;
        return m_ranks[category * m_width + sub];
    }

private:
    CCategoryRanks()
    {
        for (unsigned category = 0; category < Codec::kCategoryCount; ++category)
            m_width = std::max(m_width, Codec::GetSubCategoryCount(category));
        m_ranks.assign(Codec::kCategoryCount * m_width, 0);
        for (auto it = Codec::CCategoryOrder::Begin(); it != Codec::CCategoryOrder::End(); it.Next()) {
            const Codec::SCategory pair = it.Get();
            const auto category = static_cast<unsigned>(pair.category);
            const auto sub = static_cast<unsigned>(pair.subCategory);
            if (category < Codec::kCategoryCount && sub < m_width)
                m_ranks[category * m_width + sub] = it.GetPosition();
        }
    }

    unsigned m_width = 0;
    std::vector<unsigned> m_ranks;
};

// The part of a name after its last "_", the whole name without one.
wxString InfoPart(const wxString& name)
{
    const int underscore = name.Find('_', true);
    return underscore == wxNOT_FOUND ? name : name.Mid(underscore + 1);
}

int64_t TimeKey(const CItem& row)
{
    if (row.IsPlaceholder() || !row.GetTime().IsValid())
        return 0;
    return row.GetTime().GetValue().GetValue();
}

} // namespace

uint32_t SItemSorter::IndexOf(const CItem* row) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), row);
    return it == m_rows.end() ? UINT32_MAX : static_cast<uint32_t>(it - m_rows.begin());
}

void SItemSorter::SetSort(int kind, int descending)
{
    m_kind = kind;
    m_descending = descending;
}

void SItemSorter::ClickColumn(int kind)
{
    if (kind == m_kind)
        m_descending = m_descending == 0 ? 1 : 0;
    ResetBankOrder();
    m_kind = kind;
}

void SItemSorter::ResetBankOrder()
{
    m_bankOrderActive = m_bankOrderEnabled;
    m_bankOrder = m_bankOrderTable.data();
    m_bankOrderCount = kBankOrderCount;
}

void SItemSorter::SetLocationMap(const int* values, int count)
{
    m_bankOrderEnabled = values != nullptr && count != 0;
    if (!m_bankOrderEnabled)
        return;
    const int used = std::min(count, kBankOrderCount);
    for (int i = 0; i < used; ++i)
        m_bankOrderTable[static_cast<size_t>(i)] = values[i];
}

uint32_t SItemSorter::SortBank(const CItem& row) const
{
    const auto bank = static_cast<uint32_t>(row.GetBank());
    if (m_bankOrderActive && bank < static_cast<uint32_t>(m_bankOrderCount))
        return static_cast<uint32_t>(m_bankOrder[bank]);
    return bank;
}

bool SItemSorter::LocationLess(const CItem& a, const CItem& b) const
{
    const uint32_t bankA = SortBank(a);
    const uint32_t bankB = SortBank(b);
    if (bankA != bankB)
        return bankA < bankB;
    return static_cast<uint32_t>(a.GetLocation()) < static_cast<uint32_t>(b.GetLocation());
}

// Sorting descending runs the ascending sort over the reversed rows, which would turn
// the location order of equal keys round too: reversing the tie-break keeps it ascending.
bool SItemSorter::TieBreak(const CItem& a, const CItem& b) const
{
    return m_descending == 1 ? LocationLess(b, a) : LocationLess(a, b);
}

bool SItemSorter::Less(const CItem& a, const CItem& b) const
{
    const auto keyThenLocation = [&](auto keyA, auto keyB) {
        if (keyA != keyB)
            return keyA < keyB;
        return TieBreak(a, b);
    };
    switch (m_kind) {
    case COLUMN_BANK:
    case COLUMN_LOCATION:
        return LocationLess(a, b);
    case COLUMN_NAME:
        return keyThenLocation(a.GetName().CmpNoCase(b.GetName()), 0);
    case COLUMN_INFO:
        return keyThenLocation(InfoPart(a.GetName()).CmpNoCase(InfoPart(b.GetName())), 0);
    case COLUMN_VERSION:
        return keyThenLocation(a.GetVersion(), b.GetVersion());
    case COLUMN_CATEGORY:
        if (m_categoryByDisplayOrder) {
            const CCategoryRanks& ranks = CCategoryRanks::Get();
            return keyThenLocation(ranks.Rank(a.GetCategory()), ranks.Rank(b.GetCategory()));
        }
        return keyThenLocation(a.GetCategory(), b.GetCategory());
    case COLUMN_SIZE:
        return keyThenLocation(a.GetSize(), b.GetSize());
    case COLUMN_DATE:
        return keyThenLocation(TimeKey(a), TimeKey(b));
    case COLUMN_STATUS:
        if (!m_statusByTransfer) {
            if (a.GetFileStatus() != b.GetFileStatus())
                return a.GetFileStatus() < b.GetFileStatus();
            if (a.GetList() != nullptr && b.GetList() != nullptr) {
                const int text = a.GetList()->GetStatusText(a).CmpNoCase(b.GetList()->GetStatusText(b));
                if (text != 0)
                    return text < 0;
            }
            return keyThenLocation(a.GetTransferFlag(), b.GetTransferFlag());
        }
        [[fallthrough]];
    case COLUMN_TRANSFER:
        return a.GetTransferFlag() > b.GetTransferFlag();
    default:
        return false;
    }
}

bool SItemSorter::HasTextKey() const
{
    return m_kind == COLUMN_NAME || m_kind == COLUMN_INFO || (m_kind == COLUMN_STATUS && !m_statusByTransfer);
}

// The texts of the name, info and status orders are folded to lower case once per row
// rather than at every comparison: the same order as Less, at a fraction of the cost. The
// rows keep their names folded, so that a sort of the same rows again folds nothing.
void SItemSorter::SortByTextKey()
{
    struct SKeyed {
        CItem* row;
        std::wstring_view text;
    };
    // The status texts, which no row keeps folded; made before the keys point into them.
    std::vector<std::wstring> statusTexts;
    if (m_kind == COLUMN_STATUS)
        for (const CItem* row : m_rows)
            statusTexts.push_back(row->GetList() != nullptr ? row->GetList()->GetStatusText(*row).Lower().ToStdWstring()
                                                            : std::wstring());
    std::vector<SKeyed> keyed;
    keyed.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CItem* row = m_rows[i];
        std::wstring_view text;
        if (m_kind == COLUMN_STATUS) {
            text = statusTexts[i];
        } else {
            text = row->GetLowerName();
            // The info is the part after the last "_", the whole name without one.
            const size_t underscore = text.rfind(L'_');
            if (m_kind == COLUMN_INFO && underscore != std::wstring_view::npos)
                text.remove_prefix(underscore + 1);
        }
        keyed.push_back({row, text});
    }
    const bool byStatus = m_kind == COLUMN_STATUS;
    const auto less = [&](const SKeyed& a, const SKeyed& b) {
        if (byStatus && a.row->GetFileStatus() != b.row->GetFileStatus())
            return a.row->GetFileStatus() < b.row->GetFileStatus();
        const int text = a.text.compare(b.text);
        if (text != 0)
            return text < 0;
        if (byStatus && a.row->GetTransferFlag() != b.row->GetTransferFlag())
            return a.row->GetTransferFlag() < b.row->GetTransferFlag();
        return TieBreak(*a.row, *b.row);
    };
    if (m_descending == 1)
        std::sort(keyed.rbegin(), keyed.rend(), less);
    else
        std::sort(keyed.begin(), keyed.end(), less);
    for (size_t i = 0; i < keyed.size(); ++i)
        m_rows[i] = keyed[i].row;
}

void SItemSorter::Sort()
{
    if (m_kind < 0 || m_kind >= COLUMN_COUNT)
        return;
    if (HasTextKey()) {
        SortByTextKey();
        return;
    }
    // Every listing arrives in location order, the order the list shows unless the user
    // chose another: rows found in order already are left as they are.
    const auto less = [this](const CItem* a, const CItem* b) { return Less(*a, *b); };
    if (m_descending == 1) {
        if (!std::is_sorted(m_rows.rbegin(), m_rows.rend(), less))
            std::sort(m_rows.rbegin(), m_rows.rend(), less);
    } else if (!std::is_sorted(m_rows.begin(), m_rows.end(), less)) {
        std::sort(m_rows.begin(), m_rows.end(), less);
    }
}

} // namespace Orsk::FileManager::View

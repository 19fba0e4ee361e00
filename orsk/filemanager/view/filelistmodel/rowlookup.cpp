#include "orsk/filemanager/view/filelistmodel/rowlookup.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/filemanager/view/filelistmodel/locationkey.h"

namespace Orsk::FileManager::View {

using Protocol::FileTransfer::SFileLocation;

long FindRow(const CFileListModel& model, const SFileLocation& where)
{
    for (size_t i = 0; i < model.GetRowCount(); ++i) {
        const CItem& row = model.Row(i);
        if (row.GetBank() == where.bank && row.GetLocation() == where.location)
            return static_cast<long>(i);
    }
    return -1;
}

bool FindRowItem(const CFileListModel& model, const SFileLocation& where, CItem*& row)
{
    const long index = FindRow(model, where);
    row = index < 0 ? nullptr : &model.Row(static_cast<size_t>(index));
    return row != nullptr;
}

// One sorted table of the rows' places, searched for each location: a hash of thousands of
// rows allocated a node for each row, and a rebuild or a sort with every row selected looks
// them all up.
std::vector<long> FindRows(const CFileListModel& model, const std::vector<SFileLocation>& locations)
{
    std::vector<std::pair<uint64_t, long>> rows;
    rows.reserve(model.GetRowCount());
    for (size_t i = 0; i < model.GetRowCount(); ++i)
        rows.emplace_back(LocationKey(model.Row(i).GetBank(), model.Row(i).GetLocation()), static_cast<long>(i));
    // Equal places keep their row order, so that the first row of a place is the one found.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<long> found;
    for (const SFileLocation& where : locations) {
        const uint64_t key = LocationKey(where.bank, where.location);
        const auto it = std::lower_bound(rows.begin(), rows.end(), key,
                                         [](const auto& row, uint64_t wanted) { return row.first < wanted; });
        if (it != rows.end() && it->first == key)
            found.push_back(it->second);
    }
    return found;
}

bool IsMultiLocationHeadAt(const CFileListModel& model, const SFileLocation& where)
{
    CItem* row = nullptr;
    return FindRowItem(model, where, row) && row->IsGroupStart();
}

bool IsContinuationAt(const CFileListModel& model, const SFileLocation& where)
{
    CItem* row = nullptr;
    return FindRowItem(model, where, row) && row->IsContinuation();
}

} // namespace Orsk::FileManager::View

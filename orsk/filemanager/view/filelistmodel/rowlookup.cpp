#include "orsk/filemanager/view/filelistmodel/rowlookup.h"

#include <unordered_map>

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

std::vector<long> FindRows(const CFileListModel& model, const std::vector<SFileLocation>& locations)
{
    std::unordered_map<uint64_t, long> rows;
    rows.reserve(model.GetRowCount());
    for (size_t i = 0; i < model.GetRowCount(); ++i)
        rows.emplace(LocationKey(model.Row(i).GetBank(), model.Row(i).GetLocation()), static_cast<long>(i));
    std::vector<long> found;
    for (const SFileLocation& where : locations) {
        const auto it = rows.find(LocationKey(where.bank, where.location));
        if (it != rows.end())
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

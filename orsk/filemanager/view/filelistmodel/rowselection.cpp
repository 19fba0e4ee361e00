/*
 * Answers what a set of selected rows allows by reading the model's rows afresh on each call. The
 * indices are fixed at construction; the queries about files look them up through RowAt, which
 * gives null for an index outside the model, and treat null and placeholder rows as no file. The
 * owner reached through the model supplies dependency counts, user counts and storage sizes, while
 * RelatedRows works from the rows alone.
 */
#include "orsk/filemanager/view/filelistmodel/rowselection.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/filemanager/view/filelistmodel/ifilelistowner.h"
#include "orsk/filemanager/view/filelistmodel/locationkey.h"

namespace Orsk::FileManager::View {

using CFile = Protocol::FileTransfer::CFile;

CRowSelection::CRowSelection(const CFileListModel& model, std::vector<long> rows)
    : m_model(model), m_rows(std::move(rows))
{
}

const CItem* CRowSelection::RowAt(long row) const
{
    return row >= 0 && static_cast<size_t>(row) < m_model.GetRowCount() ? &m_model.Row(static_cast<size_t>(row))
                                                                        : nullptr;
}

CRowSelection::SSummary CRowSelection::Summarize() const
{
    // With no file among the rows, allIdle and allQueued keep their starting value true, so they
    // mean something only when noFile is false.
    SSummary summary;
    for (const long index : m_rows) {
        const CItem* row = RowAt(index);
        if (row == nullptr || row->IsPlaceholder())
            continue;
        summary.noFile = false;
        summary.allIdle = summary.allIdle && row->GetTransferFlag() == CFile::TRANSFER_NONE;
        summary.allQueued = summary.allQueued && row->GetTransferFlag() == CFile::TRANSFER_QUEUED;
        int count = 0;
        m_model.GetOwner().GetDependencyText(*row, count);
        summary.missing += count;
    }
    // Counts the selected rows, not the files: a file selected together with an empty row leaves
    // oneFile false.
    const CItem* only = m_rows.size() == 1 ? RowAt(m_rows.front()) : nullptr;
    summary.oneFile = only != nullptr && !only->IsPlaceholder();
    return summary;
}

bool CRowSelection::CanDelete() const
{
    bool file = false;
    for (const long index : m_rows) {
        const CItem* row = RowAt(index);
        if (row == nullptr || row->IsPlaceholder())
            continue;
        file = true;
        if (m_model.IsQueueMode() && row->GetTransferFlag() != CFile::TRANSFER_NONE &&
            row->GetTransferFlag() != CFile::TRANSFER_QUEUED)
            return false;
    }
    return file;
}

bool CRowSelection::CanRelink() const
{
    const SPartitionFeatures& features = m_model.GetFeatures();
    if (m_model.IsQueueMode() || (!features.localDependencies && !features.hasDependencies) || m_rows.size() != 1)
        return false;
    const CItem* row = RowAt(m_rows.front());
    if (row == nullptr || row->IsPlaceholder())
        return false;
    // The test above has already required one of the two features, so hasDependencies holds here
    // and one file is enough.
    if (!features.localDependencies)
        return true;
    int users = 0;
    m_model.GetOwner().GetUsageText(*row, users);
    return users > 0;
}

bool CRowSelection::CanReplace() const
{
    if (m_model.IsQueueMode() || !m_model.GetFeatures().localDependencies || m_rows.size() != 1)
        return false;
    const CItem* row = RowAt(m_rows.front());
    return row != nullptr && !row->IsPlaceholder();
}

uint64_t CRowSelection::StorageSize() const
{
    uint64_t total = 0;
    for (const long index : m_rows) {
        const CItem* row = RowAt(index);
        // A file over several rows is counted at its head only, so selecting all its rows adds its
        // size once.
        if (row != nullptr && !row->IsPlaceholder() && !row->IsContinuation())
            total += m_model.GetOwner().BlockAlignedSize(static_cast<uint32_t>(row->GetSize()));
    }
    return total;
}

std::vector<long> CRowSelection::RelatedRows() const
{
    std::unordered_set<long> chosen(m_rows.begin(), m_rows.end());
    std::unordered_map<uint64_t, long> heads;
    std::unordered_map<uint64_t, std::vector<long>> followers;
    for (size_t i = 0; i < m_model.GetRowCount(); ++i) {
        const CItem& row = m_model.Row(i);
        if (row.IsContinuation())
            followers[LocationKey(row.GetOwnerBank(), row.GetOwnerLocation())].push_back(static_cast<long>(i));
        else if (row.IsGroupStart())
            heads.emplace(LocationKey(row.GetBank(), row.GetLocation()), static_cast<long>(i));
    }
    std::vector<long> added;
    std::vector<long> work(m_rows.begin(), m_rows.end());
    // Only heads are pushed back, since a head reaches all its followers. With head 4, followers 5
    // to 7 and row 6 selected, 6 adds head 4, then 4 adds 5 and 7; row 6 is in chosen already, so
    // the result is 4, 5, 7.
    while (!work.empty()) {
        const CItem* row = RowAt(work.back());
        work.pop_back();
        if (row == nullptr)
            continue;
        if (row->IsGroupStart()) {
            for (const long follower : followers[LocationKey(row->GetBank(), row->GetLocation())])
                if (chosen.insert(follower).second)
                    added.push_back(follower);
        } else if (row->IsContinuation()) {
            const auto head = heads.find(LocationKey(row->GetOwnerBank(), row->GetOwnerLocation()));
            if (head != heads.end() && chosen.insert(head->second).second) {
                added.push_back(head->second);
                work.push_back(head->second);
            }
        }
    }
    return added;
}

long CRowSelection::AutoSelectTarget(bool down) const
{
    if (m_rows.empty())
        return -1;
    // Relies on the rows being in ascending order: from rows 3 to 5, down gives 6 and up gives 2.
    // Up from row 0 computes -1, which fails the range check and is returned as none.
    const long next = down ? m_rows.back() + 1 : m_rows.front() - 1;
    return next >= 0 && static_cast<size_t>(next) < m_model.GetRowCount() ? next : -1;
}

} // namespace Orsk::FileManager::View

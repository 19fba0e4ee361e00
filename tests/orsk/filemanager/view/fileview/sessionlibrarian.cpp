/*
 * Answers a file list's questions from the live partition's description and records the drops it
 * is handed. Bank labels, aligned sizes and the setup are read from the partition at each call, so
 * nothing here goes stale. Both drop handlers store their arguments and return the answer the test
 * has set, whatever result was suggested.
 */
#include "tests/orsk/filemanager/view/fileview/sessionlibrarian.h"

#include "orsk/filemanager/view/filelistmodel/filelistcolumns.h"
#include "orsk/filemanager/view/fileview/idlistdataobject.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Sorvel::Test {

wxString CSessionLibrarian::GetBankLabel(int bank) const
{
    const auto& info = m_partition.GetInfo();
    // A negative bank, such as the -2 that GetCurrentBank gives for all banks, has an empty label.
    if (bank < 0 || static_cast<size_t>(bank) >= info.RealBankCount())
        return wxString();
    return info.banks[static_cast<size_t>(bank)].GetLabel();
}

uint32_t CSessionLibrarian::BlockAlignedSize(uint32_t size) const
{
    const uint32_t block = m_partition.GetInfo().eraseBlockSize;
    // Rounds up to whole blocks: with blocks of 4096, 5000 gives 9095 / 4096 = 2 blocks, so 8192.
    // Block size 0 skips the division.
    return block == 0 ? size : (size + block - 1) / block * block;
}

wxString CSessionLibrarian::GetDependencyText(const CFile& file, int& count) const
{
    count = 0;
    for (const auto& dependency : file.GetDependencies())
        count += dependency.status == 1 ? 1 : 0;
    return count > 0 ? wxString::Format("%d missing", count) : wxString("All present");
}

wxString CSessionLibrarian::GetUsageText(const CFile&, int& count) const
{
    count = 0;
    return "Unused";
}

wxDragResult CSessionLibrarian::OnFilesDropped(const SFileLocation& target, const wxArrayString& files, wxDragResult)
{
    droppedAt = target;
    droppedFiles = files;
    return answer;
}

wxDragResult CSessionLibrarian::OnIdListDropped(const SFileLocation& target,
                                                const Orsk::FileManager::View::IDListDataObject& ids, wxDragResult)
{
    droppedAt = target;
    droppedIds = ids.GetLocations();
    return answer;
}

Orsk::FileManager::View::SFileListSetup CSessionLibrarian::MakeSetup() const
{
    Orsk::FileManager::View::SFileListSetup setup;
    const auto& info = m_partition.GetInfo();
    for (size_t bank = 0; bank < info.RealBankCount(); ++bank)
        setup.banks.push_back({static_cast<int32_t>(bank), static_cast<uint32_t>(std::max(info.banks[bank].size, 0))});
    setup.canDelete = true;
    setup.canRename = true;
    setup.hasDates = true;
    return setup;
}

wxArrayString CSessionLibrarian::Titles() { return Orsk::FileManager::View::CFileListColumns::Titles(); }

} // namespace Sorvel::Test

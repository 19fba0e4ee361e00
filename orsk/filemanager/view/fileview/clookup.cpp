/*
 * Answers rename dialogs from the partition it holds: Rename changes that copy, and IsNameUsed
 * then searches the changed names.
 */
#include "orsk/filemanager/view/fileview/clookup.h"

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager::View {

IDlgRename::EResult CLookup::Rename(const Protocol::FileTransfer::SFileLocation& location, const wxString& name)
{
    return m_partition.Rename(location, name) == CPartition::PARTITION_DONE ? RESULT_OK : RESULT_REFUSED;
}

bool CLookup::IsNameUsed(const Protocol::FileTransfer::SFileLocation& location, const wxString& name) const
{
    // The file's own place is passed over, so that keeping its name, or changing only its case, is
    // no clash.
    for (const auto& [where, file] : m_partition.GetFiles())
        if (where.bank != location.bank || where.location != location.location)
            if (file->GetName().IsSameAs(name, false))
                return true;
    return false;
}

} // namespace Orsk::FileManager::View

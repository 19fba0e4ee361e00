/*
 * Turns partitions, banks and instrument files into paths below one root folder, and such paths
 * back into archive entry names. ArchivePath extends BankFolder, and EntryName strips the root and
 * separator that the builders put in front. The root is held by reference, so the string must
 * outlive this object.
 */
#include "orsk/filemanager/feature/backup/archivefolder.h"

#include <wx/filename.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/protocol/filetransfer/bankinfo.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/product/spartition.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SBankInfo;

bool CArchiveFolder::IsForeignSystemFile(const wxString& path)
{
    const wxString name = wxFileName(path).GetFullName();
    return name == "desktop.ini" || name == "Thumbs.db" || name == ".DS_Store";
}

wxString CArchiveFolder::PartitionFolder(int partition) const
{
    const CPartition* live = m_manager.GetPartition(partition);
    return m_root + wxFileName::GetPathSeparator() + SBankInfo::ToPathComponent(live ? live->GetName() : wxString());
}

wxString CArchiveFolder::BankFolder(int partition, int bank) const
{
    return m_root + wxFileName::GetPathSeparator() +
           m_manager.GetSubFolderName(ICommand::BANK_FOLDER_NAME, partition, bank);
}

wxString CArchiveFolder::ArchivePath(int partition, const CFile& file) const
{
    const wxString base = Util::LocalFileName(file.GetName());
    const wxString extension = Util::ModelPartition(m_manager, partition).GetKinds().GetExtensionForFile(file);
    // Without an extension no dot is added either, so the name stays as LocalFileName gave it.
    return BankFolder(partition, file.GetBank()) + wxFileName::GetPathSeparator() +
           (extension.empty() ? base : base + "." + extension);
}

wxString CArchiveFolder::EntryName(const wxString& path) const
{
    const wxChar separator = wxFileName::GetPathSeparator();
    // The separator belongs to the prefix: with root /tmp/a, the path /tmp/a/P/B/x gives P/B/x,
    // while /tmp/ab/x does not match and gives an empty name.
    const wxString prefix = m_root + separator;
    if (m_root.empty() || !path.StartsWith(prefix))
        return wxString();
    wxString name = path.Mid(prefix.length());
    if (separator != '/')
        name.Replace(wxString(separator), "/");
    return name;
}

bool CArchiveFolder::RemoveInside(const wxString& path) const
{
    // IsSameOrInside accepts the root as well, so the root is ruled out separately; an empty root
    // would set no bound.
    if (m_root.empty() || path == m_root || !FileSystem::IsSameOrInside(path, m_root))
        return false;
    return FileSystem::RemoveTree(path);
}

} // namespace Orsk::FileManager::Feature

/*
 * Turns the folder an archive was unpacked into into a tree of labels and icons, built once in the
 * constructor and only read afterwards. List supplies one level of folders at a time, first the
 * partitions and then the banks of each, while AddFiles flattens whatever lies deeper into one
 * list of leaves. The partitionIcon callback decides, partition by partition, between the normal
 * icons and the warning icon. The static functions only build dialog texts and use none of the
 * tree.
 */
#include "orsk/filemanager/feature/backup/backupcontents.h"

#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"

namespace Orsk::FileManager::Feature {

namespace {

// The files and folders directly in a folder, each sorted by name; links are not followed.
void List(const wxString& folder, wxArrayString& files, wxArrayString& folders)
{
    wxArrayString allFiles;
    wxArrayString allFolders;
    FileSystem::ListDir(folder, allFiles, allFolders);
    // ListDir also returns entries from deeper levels, so the parent path picks out the direct
    // ones. Both sides end in a separator: below "a/b/" the entry "a/b/c" stays and "a/b/c/d" is
    // dropped.
    const wxString prefix = wxFileName::DirName(folder).GetFullPath();
    for (const wxString& file : allFiles)
        if (wxFileName(file).GetPath(wxPATH_GET_SEPARATOR) == prefix)
            files.push_back(file);
    for (const wxString& sub : allFolders)
        if (wxFileName(sub).GetPath(wxPATH_GET_SEPARATOR) == prefix)
            folders.push_back(sub);
    files.Sort();
    folders.Sort();
}

// Every file at any depth below folder, sorted by path.
wxArrayString FilesBelow(const wxString& folder)
{
    wxArrayString files;
    wxArrayString folders;
    FileSystem::ListDir(folder, files, folders);
    files.Sort();
    return files;
}

void AddFiles(const wxString& folder, View::EIcon icon, CBackupContents::SNode& parent)
{
    for (const wxString& file : FilesBelow(folder))
        parent.children.push_back({wxFileName(file).GetName(), icon, {}});
}

} // namespace

CBackupContents::CBackupContents(const wxString& folder, const PartitionIcon& partitionIcon)
{
    wxArrayString rootFiles;
    wxArrayString partitions;
    List(folder, rootFiles, partitions);
    for (const wxString& partitionPath : partitions) {
        const wxString name = wxFileName(partitionPath).GetFullName();
        // Calling an empty std::function would throw, so without a callback each partition counts
        // as unknown.
        const std::optional<View::EIcon> known = partitionIcon ? partitionIcon(name) : std::nullopt;
        SNode partition{name, known ? View::ICON_FOLDER : View::ICON_WARNING, {}};
        const View::EIcon fileIcon = known.value_or(View::ICON_WARNING);
        wxArrayString looseFiles;
        wxArrayString banks;
        List(partitionPath, looseFiles, banks);
        for (const wxString& bankPath : banks) {
            const wxString bankName = wxFileName(bankPath).GetFullName();
            // These files become direct children of the partition, at the point where their folder
            // sorts among the banks.
            if (bankName.IsSameAs(name, false)) {
                AddFiles(bankPath, fileIcon, partition);
                continue;
            }
            SNode bank{bankName, partition.icon, {}};
            AddFiles(bankPath, fileIcon, bank);
            partition.children.push_back(std::move(bank));
        }
        m_partitions.push_back(std::move(partition));
    }
}

wxString CBackupContents::GetQuestion(const wxString& archivePath)
{
    // Only the last extension is cut off: "Stage.old.zip" is shown as "Stage.old".
    return wxString::Format("The contents of your instrument will be replaced by the contents of backup archive "
                            "\"%s\".\n\nDo you wish to continue?",
                            wxFileName(archivePath).GetName());
}

wxString CBackupContents::GetDetailsLabel(bool detailsShown)
{
    return detailsShown ? "Hide Details <<" : "Show Details >>";
}

wxString CBackupContents::GetExpandLabel(bool expanded) { return expanded ? "Collapse" : "Expand"; }

} // namespace Orsk::FileManager::Feature

#pragma once

#include <vector>

#include <wx/string.h>

// The layout of an unpacked backup archive: "meta.xml" at the root, one folder per partition
// named like the partition, one folder per bank below it, one container file per instrument
// file in its bank's folder.
namespace Orsk::FileManager::Feature {

// What the backup records of the instrument and of this program.
struct SBackupOrigin {
    int productId = 0;
    int productVersion = 0;  // OS version times 100
    int productBuild = 0;
    int contentVersion = 0;
    int managerVersion = 0;
    int managerBuild = 0;
    std::vector<wxString> partitions;  // the instrument's, by their numbers
};

// The results of reading a backup's meta document; the numbers are those of the file
// commands that the restore reports.
enum EBackupMetaResult : int {
    BACKUP_META_OK = 0,
    BACKUP_META_FORMAT_NOT_SUPPORTED = 7,
    BACKUP_META_UNREADABLE = 13,
};

// Writes folder/"meta.xml" for a new backup; false when it cannot be written.
bool WriteBackupMetaData(const wxString& folder, const SBackupOrigin& origin);

// Reads the meta document of an unpacked backup. A backup without one is accepted with
// content version 0 (older archives have none). contentVersion is set to 0 first and to the
// document's content version when it is read; productId (when given) to -1 first and to the
// product the document names. When it is refused, reason (when given) says why, as a sentence
// for the user.
EBackupMetaResult ReadBackupMetaData(const wxString& folder, int* contentVersion, int* productId = nullptr,
                                     wxString* reason = nullptr);

// The partitions of the instrument an unpacked backup was taken from, by their numbers, as
// its programs number them; empty where the backup does not say (older archives).
std::vector<wxString> BackedUpPartitions(const wxString& folder);

// Where an uploaded instrument file goes in a backup folder: folder/partition/bank/name.ext,
// each name made one safe path component, a file without a name called "Unnamed". In a
// partition that allows duplicate names a name already taken gets a copy suffix ("#1").
wxString GetBackupFilePath(const wxString& folder, const wxString& partition, const wxString& bank,
                           const wxString& name, const wxString& extension,
                           bool duplicateNames);

} // namespace Orsk::FileManager::Feature

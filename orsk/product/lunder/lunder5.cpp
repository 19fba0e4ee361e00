/*
 * Adapts the Ostra 2 design to another stage piano and adds a check on archives. The check looks
 * at the folders inside a backup, not at its version number.
 */
#include "orsk/product/lunder/lunder5.h"

#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/product/filespec.h"
#include "orsk/product/ostra/spartitionprogramostra.h"
#include "orsk/product/partition/partitionnames.h"

namespace Orsk::Product {

CLunder5::CLunder5(const SCaps& caps)
    : COstra2("Ulvo Lunder 5", caps,
              std::make_unique<SPartitionProgramOstra>(CFileSpec(FileStream::STypeCode("ul5p"))),
              {"ul5pbundle", "ul5l", "ul5t"})
{
    SetOSVersions(100, 100, kNoMaxOSVersion);
    SetBackupKind("ul5b", "Ulvo Lunder 5 Backup");
}

CProductBase::EArchiveResult CLunder5::CheckArchiveVersion(bool bundle, const wxString& archive, int)
{
    if (bundle) {
        return ARCHIVE_ACCEPTED;
    }
    // Only an existing Samples folder causes a refusal, so a backup with no sample library at all
    // is accepted. The message is set before returning, so that the refusal comes with its reason.
    const wxString sep = wxFileName::GetPathSeparator();
    if (FileSystem::DirExists(archive + sep + kPartitionSampLib + sep + "Samples")) {
        SetLastError("The backup archive you have selected does not match the Samp Lib bank "
                     "configuration of the connected instrument.\n\nMay the force be with you.");
        return ARCHIVE_REFUSED;
    }
    return ARCHIVE_ACCEPTED;
}

} // namespace Orsk::Product

/*
 * Describes the Ulvo Dremo to the rest of the program and adapts its older backups. The
 * constructor picks the sample library by the unit's OS and build, then adds the program, wave
 * ROM, RAM file system and system partitions with their flags. Before a restore,
 * CheckArchiveVersion runs ConvertBackupFolders, which renames folders and sample files on disk; a
 * failed folder rename becomes the message stored by SetLastError.
 */
#include "orsk/product/dremo.h"

#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/filespec.h"
#include "orsk/product/filetypes.h"
#include "orsk/product/scategorydef.h"
#include "orsk/product/spartitionflash.h"
#include "orsk/product/spartitionhiddene2p.h"
#include "orsk/product/spartitionromflash.h"
#include "orsk/product/spartitionsamplibv1.h"
#include "orsk/product/spartitionsamplibv2.h"
#include "orsk/product/spartitionsettings.h"

namespace Orsk::Product {

namespace {

// The order is not numeric: 2 stands between 13 and 14, so sorting the table would change what
// AddCategories receives.
const SCategoryDef kProgramCategories[] = {
    {0}, {1}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, {13}, {2}, {14}, {15}, {16}, {17},
};

// From OS 2.03 build 626 on the sample library takes format-2 samples.
bool TakesSampleFormat2(const SCaps& caps)
{
    // Both parts must hold: OS 203 with build 625 still gets format 1, with build 626 it gets
    // format 2.
    return caps.osVersion >= 203 && caps.osBuild >= 626;
}

std::unique_ptr<SPartition> MakeSampleLibrary(const SCaps& caps)
{
    std::unique_ptr<SPartition> samples;
    if (TakesSampleFormat2(caps)) {
        samples = std::make_unique<SPartitionSampLibV2>();
    } else {
        samples = std::make_unique<SPartitionSampLibV1>();
    }
    // Accepting "udi" here is what lets ConvertBackupFolders carry on after a failed file rename.
    samples->GetPrimarySpecs().Add(CFileSpec(STypeCode("udi")));
    samples->GetFlags().dualView = false;
    samples->GetFlags().viewOptionA = true;
    return samples;
}

wxString InFolder(const wxString& folder, const wxString& name)
{
    return folder + wxFileName::GetPathSeparator() + name;
}

} // namespace

CDremo::CDremo(const SCaps& caps) : CProductBase("Ulvo Dremo", caps)
{
    // Versions are in hundredths: 203 is OS 2.03, so 200 and 214 are 2.00 and 2.14.
    SetOSVersions(200, 214, kNoMaxOSVersion);
    SetBackupKind("udb", "Ulvo Dremo Backup");
    SetKeyRange(36, 84);

    AddPartition(MakeSampleLibrary(caps));

    SPartition& program = AddNewPartition<SPartitionFlash>(PARTITION_PROGRAM, "Program", "program",
                                                           CFileSpec(STypeCode("udg")));
    SPartitionFlags& flags = program.GetFlags();
    flags.backedUp = true;
    flags.hidden = false;
    flags.dualView = true;
    flags.categoryBanks = false;
    flags.viewOptionA = false;
    flags.categoriesSettable = true;
    flags.viewOptionD = true;
    AddCategories(program, kProgramCategories);

    AddNewPartition<SPartitionROMFlash>(PARTITION_NONE, "SDremo", "wave", CFileSpec(STypeCode("uds")));

    SPartition& ramfs = AddNewPartition<SPartitionHiddenE2P>(PARTITION_NONE, "RAMFS",
                                                             CFileSpec(STypeCode("udr")));
    ramfs.GetFlags().backedUp = false;
    ramfs.GetFlags().categoriesSettable = false;

    SPartition& system = AddNewPartition<SPartitionSettings>("System", CFileSpec(STypeCode("udsy")));
    system.GetFlags().viewOptionD = false;
}

void CDremo::GetRelatedLibraryBanks(int, std::vector<int>& keys) const
{
    keys.push_back(-1);
}

bool CDremo::HasRequiredOSBuild() const
{
    return true;
}

int CDremo::CheckArchiveVersion(bool bundle, const wxString& archive, int)
{
    if (bundle) {
        return ARCHIVE_ACCEPTED;
    }
    // The conversion changes the archive folder itself, so a refusal can leave one of the two
    // folders already renamed; a retry then skips that one.
    if (ConvertBackupFolders(archive)) {
        return ARCHIVE_ACCEPTED;
    }
    SetLastError("The backup archive you have selected could not be prepared for the Ulvo "
                 "Dremo: its folders \"Samples\" and \"Programs\" could not be renamed to \"" +
                 wxString(kPartitionSampLib) +
                 "\" and \"Program\".\n\nMake sure there is enough free disk space and that "
                 "the temporary folder may be written to, then try again.");
    return ARCHIVE_NOT_CONVERTED;
}

bool CDremo::ConvertBackupFolders(const wxString& path)
{
    // Both renames are tried before the results are joined; calling them inside the && would skip
    // "Programs" whenever "Samples" fails.
    const bool samplesMoved = RenameBackupFolder(path, "Samples", kPartitionSampLib);
    const bool programsMoved = RenameBackupFolder(path, "Programs", "Program");

    // Older backups stored samples as "udi"; the sample library lists them as "usmp".
    wxArrayString files;
    wxArrayString folders;
    // Listing has to follow the rename, because the samples of an older backup only then lie under
    // the new folder name.
    FileSystem::ListDir(InFolder(path, kPartitionSampLib), files, folders);
    for (const wxString& file : files) {
        wxString folder;
        wxString name;
        wxString extension;
        FileSystem::SplitPath(file, &folder, &name, &extension);
        if (extension == "udi") {
            // A sample left as "udi" is still taken by the sample library, so a failed
            // rename does not stop the restore.
            FileSystem::MoveFile(file, InFolder(folder, name + kExtSampleDot));
        }
    }
    return samplesMoved && programsMoved;
}

bool CDremo::RenameBackupFolder(const wxString& path, const wxString& oldName,
                                const wxString& newName)
{
    const wxString from = InFolder(path, oldName);
    if (!FileSystem::DirExists(from)) {
        // A missing old folder counts as done, so backups in the current layout and repeated runs
        // succeed.
        return true;
    }
    return FileSystem::MoveFile(from, InFolder(path, newName));
}

} // namespace Orsk::Product

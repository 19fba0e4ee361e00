/*
 * Builds the Ulvo Dremo model from its partitions and brings older backups to the current layout.
 * The OS version and build in the caps choose the sample format; the partitions after the sample
 * library are the same for each unit. A restore enters through CheckArchiveVersion, which lets
 * bundles through and hands backups to the static ConvertBackupFolders. That method works on the
 * folder on disk and needs no model.
 */
#include "orsk/product/dremo/dremo.h"

#include "orsk/filestream/filetypes.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/bank/backupfolders.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/partitionnames.h"
#include "orsk/product/partition/scategorydef.h"
#include "orsk/product/partition/spartitionflash.h"
#include "orsk/product/partition/spartitionhiddene2p.h"
#include "orsk/product/partition/spartitionromflash.h"
#include "orsk/product/partition/spartitionsamplib.h"
#include "orsk/product/partition/spartitionsettings.h"

namespace Orsk::Product {

namespace {

// AddCategories receives these in the order written, with 2 after 13 rather than after 1.
const SCategoryDef kDremoProgramCategories[] = {
    {0}, {1}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, {13}, {2}, {14}, {15}, {16}, {17},
};

// A unit with OS 203 and build 626 gets format 2; one with OS 202 gets format 1 whatever its
// build.
std::unique_ptr<SPartition> MakeDremoSampleLibrary(const SCaps& caps)
{
    // From OS 2.03 build 626 on the sample library takes format-2 samples.
    std::unique_ptr<SPartition> samples =
        MakeSampleLibraryPartition(caps.osVersion >= 203 && caps.osBuild >= 626);
    // Adds "udi" to the accepted kinds, so a sample whose rename fails in ConvertBackupFolders can
    // still be restored.
    samples->GetKinds().GetPrimarySpecs().Add(CFileSpec(FileStream::STypeCode("udi")));
    samples->GetFlags().dualView = false;
    samples->GetFlags().viewOptionA = true;
    return samples;
}

} // namespace

CDremo::CDremo(const SCaps& caps) : CProductBase("Ulvo Dremo", caps)
{
    SetOSVersions(200, 214, kNoMaxOSVersion);
    SetBackupKind("udb", "Ulvo Dremo Backup");
    SetKeyRange(36, 84);

    AddPartition(MakeDremoSampleLibrary(caps));

    SPartition& program = AddNewPartition<SPartitionFlash>(PARTITION_PROGRAM, "Program", "program",
                                                           CFileSpec(FileStream::STypeCode("udg")));
    SPartitionFlags& flags = program.GetFlags();
    flags.backedUp = true;
    flags.hidden = false;
    flags.dualView = true;
    flags.categoryBanks = false;
    flags.viewOptionA = false;
    flags.categoriesSettable = true;
    flags.viewOptionD = true;
    AddCategories(program, kDremoProgramCategories);

    // PARTITION_NONE keeps the views from taking the wave ROM for a piano, sample library or list,
    // which they recognise by id.
    AddNewPartition<SPartitionROMFlash>(PARTITION_NONE, "SDremo", "wave", CFileSpec(FileStream::STypeCode("uds")));

    SPartition& ramfs = AddNewPartition<SPartitionHiddenE2P>(PARTITION_NONE, "RAMFS",
                                                             CFileSpec(FileStream::STypeCode("udr")));
    ramfs.GetFlags().backedUp = false;
    ramfs.GetFlags().categoriesSettable = false;

    SPartition& system = AddNewPartition<SPartitionSettings>("System", CFileSpec(FileStream::STypeCode("udsy")));
    system.GetFlags().viewOptionD = false;
}

void CDremo::GetRelatedLibraryBanks(int, std::vector<int>& keys) const
{
    // The key plays no part, and the vector is extended, not replaced.
    keys.push_back(-1);
}

bool CDremo::HasRequiredOSBuild() const
{
    return true;
}

CProductBase::EArchiveResult CDremo::CheckArchiveVersion(bool bundle, const wxString& archive, int)
{
    if (bundle) {
        return ARCHIVE_ACCEPTED;
    }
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
    // Kept in two variables so that a failed "Samples" rename does not prevent the "Programs" one;
    // either failure makes the result false.
    const bool samplesMoved = RenameBackupFolder(path, "Samples", kPartitionSampLib);
    const bool programsMoved = RenameBackupFolder(path, "Programs", "Program");

    // Older backups stored samples as "udi"; the sample library lists them as "usmp".
    wxArrayString files;
    wxArrayString folders;
    // Reads the folder under its new name, so it must come after the rename above.
    FileSystem::ListDir(InBackupFolder(path, kPartitionSampLib), files, folders);
    for (const wxString& file : files) {
        wxString folder;
        wxString name;
        wxString extension;
        FileSystem::SplitPath(file, &folder, &name, &extension);
        if (extension == "udi") {
            // A sample left as "udi" is still taken by the sample library, so a failed
            // rename does not stop the restore.
            FileSystem::MoveFile(file, InBackupFolder(folder, name + FileStream::kExtSampleDot));
        }
    }
    return samplesMoved && programsMoved;
}

} // namespace Orsk::Product

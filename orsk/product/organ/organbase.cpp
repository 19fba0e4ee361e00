/*
 * Builds the partitions of an organ from one SLayout, so that a model is nothing but a table of
 * values. The constructor sets the OS versions and backup kind, then adds native pipes, pipes,
 * programs, live memories and settings in that order, with the E2P area last if the layout asks
 * for it. Each Add call returns the new partition, whose flags are then adjusted in place.
 */
#include "orsk/product/organ/organbase.h"

#include "orsk/filestream/filetypes.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/scategorydef.h"
#include "orsk/product/partition/spartitionlive.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionprogram.h"
#include "orsk/product/partition/spartitionromflash.h"
#include "orsk/product/partition/spartitionsettings.h"

namespace Orsk::Product {

namespace {

const SCategoryDef kOrganProgramCategories[] = {{18}, {20}, {19}, {26}, {17}};

} // namespace

COrganBase::COrganBase(const SCaps& caps, const SLayout& layout) : CProductBase(layout.name, caps)
{
    SetOSVersions(layout.minOS, layout.recommendedOS, kNoMaxOSVersion);
    SetBackupKind(layout.backupExtension, layout.backupName);

    // A plain description without kinds: only the flag lets files in.
    SPartition& pipeNative = AddNewPartition<SPartition>(PARTITION_NONE, "Pipe (Native)", "file");
    pipeNative.GetFlags().acceptsAnyKind = layout.pipeNativeTakesAnyKind;
    pipeNative.GetFlags().dualView = false;
    pipeNative.GetFlags().categoriesSettable = false;

    SPartition& pipe = AddNewPartition<SPartitionROMFlash>(PARTITION_PIPE, "Pipe", "file",
                                                           CFileSpec(FileStream::kExtPipe, FileStream::kTypePipe));
    // Whether pipe sounds go into a backup differs by model, while live memories are left out for
    // all of them further down.
    pipe.GetFlags().backedUp = layout.pipeBackedUp;
    pipe.GetFlags().categoriesSettable = false;

    SPartition& program =
        AddNewPartition<SPartitionProgram>(CFileSpec(FileStream::STypeCode(layout.programKind)));
    // A null bundle kind means the model has no program bundles, so SetBundle is skipped.
    if (layout.programBundleKind != nullptr) {
        program.SetBundle({true, "Program Bundle", layout.programBundleKind});
    }
    // The fixed list is filled in first, then locked.
    AddCategories(program, kOrganProgramCategories);
    program.GetBankLayout().categoriesLocked = true;

    AddNewPartition<SPartitionLive>(CFileSpec(FileStream::STypeCode(layout.liveKind))).GetFlags().backedUp =
        false;
    AddNewPartition<SPartitionSettings>(layout.settingsName,
                                        CFileSpec(FileStream::STypeCode(layout.settingsKind)));
    if (layout.nativeE2P) {
        AddNewPartition<SPartitionNative>("E2P FFS");
    }
}

} // namespace Orsk::Product

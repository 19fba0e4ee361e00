/*
 * Assembles the partitions common to the Fennik 3 models from pieces the derived constructors hand
 * over. The piano and program partitions arrive ready-made and are moved into the product, so
 * anything to be set through those pointers is set before the move. Derived constructor bodies run
 * after this one and can therefore adjust partitions that already exist, as the Fennik 3 classes
 * do with the piano file versions.
 */
#include "orsk/product/fennik/fennik3base.h"

#include "orsk/product/epartitionid.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/spartitionlive.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionprogram.h"
#include "orsk/product/partition/spartitionsamplib.h"
#include "orsk/product/partition/spartitionsettings.h"

namespace Orsk::Product {

CFennik3Base::CFennik3Base(const wxString& name, const SCaps& caps, const STables& tables,
                           std::unique_ptr<SPartition> piano, const SSampleFormat2& sampleFormat2,
                           std::unique_ptr<SPartitionProgram> program)
    : CFennikBase(name, caps, tables)
{
    SetBackupKind("ufb", "Ulvo Fennik 3 Backup");

    AddNewPartition<SPartitionNative>("Native (Piano)");
    AddNewPartition<SPartitionNative>("Native (Samp Lib)");
    piano->GetFlags().multiLocationFiles = true;
    AddPartition(std::move(piano));
    // Both numbers must reach their thresholds: with {311, 364}, OS 311 build 364 passes and OS
    // 311 build 363 does not.
    AddPartition(MakeSampleLibraryPartition(caps.osVersion >= sampleFormat2.os &&
                                            caps.osBuild >= sampleFormat2.build));
    // The categories go in first because the move on the next line leaves program null.
    AddCategories(*program, GetProgramCategories());
    AddPartition(std::move(program));

    // Live memories and settings stay out of backups.
    AddNewPartition<SPartitionLive>(CFileSpec(FileStream::STypeCode("ufli"))).GetFlags().backedUp = false;
    SPartition& system = AddNewPartition<SPartitionSettings>("System", CFileSpec(FileStream::STypeCode("ufsy")));
    system.GetFlags().backedUp = false;

    SPartition& presets = AddNewPartition<SPartitionUserE2P>(PARTITION_DRAWBAR, "Organ Presets",
                                                             "preset", CFileSpec(FileStream::STypeCode("ufop")));
    presets.GetFlags().dualView = false;
    presets.GetFlags().categoryBanks = true;
    presets.GetFlags().categoriesSettable = false;
}

} // namespace Orsk::Product

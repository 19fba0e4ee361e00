/*
 * Builds the partitions a synthesizer model needs from its file kinds and one shared category
 * table. Performances and programs each get a bundle and the categories through the same helper;
 * settings get neither. The caller receives ownership and adds the partitions to its model.
 */
#include "orsk/product/varro/synthpartitions.h"

#include "orsk/product/epartitionid.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/spartitionprogram.h"
#include "orsk/product/partition/spartitionsettings.h"

namespace Orsk::Product {

namespace {

// Banks and locations are those the instrument reports: no dependency, so the layout only
// records the bundle kind.
SPartition::SLayout BundleOnlyLayout()
{
    SPartition::SLayout layout;
    layout.slotCount = 1;
    layout.mode = SPartition::LAYOUT_MODE_COMBINED;
    layout.slotNoun = "Slot";
    layout.labelStyle = SPartition::LABELS_LETTERS;
    return layout;
}

void SetBundleAndCategories(SPartition& partition, const wxString& bundleName,
                            const wxString& kind, std::span<const SCategoryDef> categories)
{
    // The bundle extension is derived from the file kind: "uvap" gives "uvapbundle". The result
    // can be ignored, because without dependencies no entry is added and SetBankLayout returns
    // true.
    partition.SetBankLayout({true, bundleName, kind + "bundle"}, BundleOnlyLayout());
    AddCategories(partition, categories);
}

} // namespace

// The result holds performances, programs and settings in that order.
std::vector<std::unique_ptr<SPartition>> MakeSynthPartitions(const SSynthKinds& kinds)
{
    std::vector<std::unique_ptr<SPartition>> partitions;
    auto performance = std::make_unique<SPartitionUserE2P>(
        PARTITION_PERFORMANCE, "Performance", "performance", CFileSpec(FileStream::STypeCode(kinds.performanceKind)));
    // The partition is completed before the move below, after which the local pointer is null.
    SetBundleAndCategories(*performance, "Performance Bundle", kinds.performanceKind, kinds.categories);
    partitions.push_back(std::move(performance));

    auto program = std::make_unique<SPartitionProgram>(CFileSpec(FileStream::STypeCode(kinds.programKind)));
    SetBundleAndCategories(*program, "Program Bundle", kinds.programKind, kinds.categories);
    partitions.push_back(std::move(program));

    partitions.push_back(
        std::make_unique<SPartitionSettings>("Settings", CFileSpec(FileStream::STypeCode(kinds.settingsKind))));
    return partitions;
}

} // namespace Orsk::Product

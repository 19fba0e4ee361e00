// The journeys of a restore: a backup of one instrument's demo put back into a second
// instrument of the model, empty or changed in every way a user changes one, until the
// second holds exactly what the first held; counted in the files the instrument was sent.
#include <algorithm>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/testing.h>

#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "tests/src/restorejourney.h"
#include "tests/support/instrumentsnapshot.h"

namespace {

using Sorvel::Test::DemoProfile;
using Sorvel::Test::FileWrites;
using Sorvel::Test::RestoreJourney;
using Sorvel::Test::SInstrumentSnapshot;
using Sorvel::Test::Snapshot;

// The capability flag of a partition whose files the instrument compares by time.
constexpr size_t kTimeCompareFlag = 8;

// Every kind of change a user makes on the instrument's own panel, in each partition that
// holds files: two files swapped, one moved to another bank, one renamed, one deleted, one
// changed in its bytes, and one added. The files the restore must send again: the renamed,
// the deleted and the changed one, and where the partition is not restored by moves (it
// does not compare by time, allows duplicate names or files its sounds in the banks of their
// categories) the swapped and the moved ones.
size_t Scramble(Sim::CVirtualUSBDevice& device)
{
    size_t mustSend = 0;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        for (int32_t partition = 0; partition < content.PartitionCount(); ++partition) {
            std::vector<Sim::SFileKey> keys;
            for (const auto& [key, file] : content.Files(partition))
                keys.push_back(key);
            if (keys.size() < 6)
                continue;
            content.Swap(partition, keys[0], keys[1]);
            const auto& banks = content.Layout(partition).banks;
            if (const auto free = content.FirstFree(partition, static_cast<int32_t>(banks.size()) - 1, 1))
                content.Move(partition, keys[2], *free);
            instrument.FrontPanelRename(partition, keys[3], "Renamed " + content.Find(partition, keys[3])->name);
            instrument.FrontPanelDelete(partition, keys[4]);
            content.Change(partition, keys[5], [](Sim::SStoredFile& file) {
                if (!file.data.empty())
                    file.data[file.data.size() / 2] ^= 0x55;
            });
            Sim::SStoredFile extra = *content.Find(partition, keys[5]);
            extra.name = "Extra";
            if (const auto free = content.FirstFree(partition, -1, extra.locationCount))
                instrument.FrontPanelAdd(partition, *free, extra);
            const Sim::SPartitionProfile& layout = content.Layout(partition);
            const Orsk::Product::CProductBase* model = Orsk::Product::GetProduct();
            const bool categoryBanks = model && model->GetPartition(wxString(layout.name)).GetFlags().categoryBanks;
            const bool moves = layout.flags[kTimeCompareFlag] &&
                               !layout.Flag(Sim::SPartitionProfile::FLAG_DUPLICATE_NAMES) && !categoryBanks;
            mustSend += moves ? 3 : 6;
        }
    });
    return mustSend;
}

// One model key, and whether the restore into the scrambled instrument can know which files
// are in place: instruments whose file-transfer protocol reports no CRC give it no way to
// tell a file in place from a changed one, so there it may send more than the changed files.
struct SModelCase {
    const char* key;
    bool writesKnown;
};

class ModelRestoreJourney : public RestoreJourney, public ::testing::WithParamInterface<SModelCase> {};

// A backup of the demo instrument, restored into an empty instrument of the model and then
// into that instrument scrambled, gives each time the instrument backed up, sending no file
// that is already in place.
TEST_P(ModelRestoreJourney, BackupRestoredIntoEmptyAndIntoScrambledInstrument)
{
    const std::string model = GetParam().key;
    m_journey = GetParam().key;
    Open();
    auto first = Connect(DemoProfile(model, true));
    const SInstrumentSnapshot backedUp = Snapshot(*first);
    ASSERT_FALSE(backedUp.files.empty());
    const wxString archive = BackUpFromMenu("Instrument");
    ASSERT_FALSE(archive.empty());
    Step("backed-up");

    auto second = Replace(*first, DemoProfile(model, false));
    EXPECT_EQ(Restore(archive), "Restore completed successfully.");
    EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*second));
    EXPECT_EQ(FileWrites(*second), backedUp.files.size()) << "every file is sent once";
    Step("restored-into-empty");

    const size_t mustSend = Scramble(*second);
    ASSERT_NE(Snapshot(*second), backedUp);
    ASSERT_TRUE(Idle());
    const size_t before = FileWrites(*second);
    EXPECT_EQ(Restore(archive), "Restore completed successfully.");
    EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*second));
    const size_t sent = FileWrites(*second) - before;
    if (GetParam().writesKnown)
        EXPECT_EQ(sent, mustSend) << "only what is not on the instrument is sent";
    else
        EXPECT_GE(sent, mustSend) << "whatever is not on the instrument is sent";
    Step("restored-into-scrambled");
}

// Every model key that backs up; each runs in a process of its own.
INSTANTIATE_TEST_SUITE_P(Models, ModelRestoreJourney,
                         ::testing::Values(
                             SModelCase{"varro4-ftv7", false},
                             SModelCase{"varro4-ftv8", false},
                             SModelCase{"ostra", false},
                             SModelCase{"ostra2", true},
                             SModelCase{"ostra2-73", true},
                             SModelCase{"dremo", false},
                             SModelCase{"dremo-old-samples", false},
                             SModelCase{"brallo2", false},
                             SModelCase{"brallo2-ftv6", false},
                             SModelCase{"brallo3", true},
                             SModelCase{"brallo4", true},
                             SModelCase{"brallo", false},
                             SModelCase{"brallo-preupnov5", false},
                             SModelCase{"brallo-prev400", false},
                             SModelCase{"fennik3", false},
                             SModelCase{"fennik3-preupnov5", false},
                             SModelCase{"brallo-ex", false},
                             SModelCase{"brallo-ex-preupnov5", false},
                             SModelCase{"merk2", false},
                             SModelCase{"fennik3hp", false},
                             SModelCase{"merk2d", false},
                             SModelCase{"lunder", false},
                             SModelCase{"lunder2", false},
                             SModelCase{"lunder2-early", false},
                             SModelCase{"fennik4d", false},
                             SModelCase{"fennik4-sw", false},
                             SModelCase{"varro-a1", false},
                             SModelCase{"fennik5", false},
                             SModelCase{"fennik5-ftv8", false},
                             SModelCase{"lunder3", false},
                             SModelCase{"lunder3-early", false},
                             SModelCase{"fennik6", true},
                             SModelCase{"lunder4", false},
                             SModelCase{"lunder4-early", false},
                             SModelCase{"dremo2", false},
                             SModelCase{"dremo2-24-banks", false},
                             SModelCase{"dremo2-unsorted", false},
                             SModelCase{"lunder5", true},
                             SModelCase{"lunder6", true},
                             SModelCase{"tolva3", true}),
                         [](const ::testing::TestParamInfo<SModelCase>& info) {
                             std::string name = info.param.key;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace

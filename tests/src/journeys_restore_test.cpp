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

class ModelRestoreJourney : public RestoreJourney, public ::testing::WithParamInterface<const char*> {};

// A backup of the demo instrument, restored into an empty instrument of the model and then
// into that instrument scrambled, gives each time the instrument backed up, sending no file
// that is already in place.
TEST_P(ModelRestoreJourney, BackupRestoredIntoEmptyAndIntoScrambledInstrument)
{
    const std::string model = GetParam();
    m_journey = GetParam();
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
    EXPECT_EQ(FileWrites(*second) - before, mustSend) << "only what is not on the instrument is sent";
    Step("restored-into-scrambled");
}

// One model key per family; each runs in a process of its own.
INSTANTIATE_TEST_SUITE_P(Models, ModelRestoreJourney, ::testing::Values("brallo4", "brallo3", "fennik6", "lunder6", "ostra2",
                                                                                "tolva3"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

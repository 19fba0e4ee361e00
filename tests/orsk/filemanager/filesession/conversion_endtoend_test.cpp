// Programs of an older format converted by the instrument itself: which ones the plan picks
// and what the virtual instrument makes of them.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/conversionplan.h"
#include "orsk/protocol/filetransfer/file.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tests/orsk/filemanager/filesession/endtoend.h"

using namespace Sorvel::Test;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::Util::SConversionPlan;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SDepSpec;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Locations = std::vector<SFileLocation>;

namespace {

// Runs each test over the link its parameter names. Put changes the instrument directly, Read
// brings the file manager's view up to date, and VersionAt looks only at that view, so a test has
// to call Read between a change and a check.
class ConversionEndToEnd : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(e.Session().Start());
        program = e.Session().Find(wxS("Program"));
        piano = e.Session().Find(wxS("Piano"));
        ASSERT_GE(program, 0);
        ASSERT_GE(piano, 0);
    }

    // Goes past the file manager, as if the file had been stored at the instrument. The stated
    // size has to match the three data bytes.
    void Put(int partition, Sim::SFileKey key, const std::string& name, uint32_t version, uint32_t status = 0,
             std::vector<SDepSpec> dependencies = {})
    {
        e.Link().Access([&](Sim::CVirtualInstrument& instrument) {
            Sim::SStoredFile file;
            file.name = name;
            file.typeCode = 0x75623270;  // "ub2p"
            file.fileVersion = version;
            file.fileStatus = status;
            file.size = 3;
            file.data = {1, 2, 3};
            file.dependencies = std::move(dependencies);
            instrument.FrontPanelAdd(partition, key, file);
        });
    }

    void Read(int partition)
    {
        // Waits for work still queued, such as a conversion just started, so that the refresh sees
        // its outcome. The second wait is for the refresh itself, whose return value comes before
        // the partition has been read.
        ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
        ASSERT_EQ(e.Manager().RefreshPartition(partition), ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    }

    // Gives -2 where no file is found, so a missing file fails the comparison instead of being
    // read through a null pointer. The partition itself must exist.
    int32_t VersionAt(const SFileLocation& where)
    {
        CFile* file = nullptr;
        e.Manager().GetPartition(where.partition)->FindFileByLocation(where, file);
        return file ? file->GetVersion() : -2;
    }

    CEndToEnd e{GetParam(), "brallo2"};
    int program = -1;
    int piano = -1;
};

} // namespace

TEST_P(ConversionEndToEnd, OlderProgramsAreConvertedOnTheInstrument)
{
    // Names a piano that is never put on the instrument, so the program holding this entry has a
    // missing dependency.
    SDepSpec gone;
    gone.status = SDepSpec::STATUS_PRESENT;
    gone.partition = piano;
    gone.SetName("Gone");
    Put(program, {0, 0}, "Old", 5);
    Put(program, {0, 1}, "Current", 6);
    Put(program, {0, 2}, "Broken", 4, 2);
    Put(program, {1, 0}, "Old missing", 3, 0, {gone});
    Read(program);
    // Dependency lists are fetched by a request of their own, which has to be finished before the
    // plan counts what is missing.
    ASSERT_EQ(e.Manager().GetDependency({{program, 1, 0}}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());

    // The plan has one list per partition asked for, in the same order: index 0 is the program
    // partition, index 1 the absent 99. Versions 5 and 3 are picked, 6 is current, and "Broken" is
    // left out for its status despite version 4. The one missing sound is "Gone", and it does not
    // keep its program out of the plan.
    const SConversionPlan plan = SConversionPlan::Make(e.Manager(), {static_cast<uint32_t>(program), 99});
    ASSERT_EQ(plan.programs.size(), 2u);
    EXPECT_EQ(plan.programs[0], (Locations{{program, 0, 0}, {program, 1, 0}})) << "never a broken file";
    EXPECT_TRUE(plan.programs[1].empty()) << "a partition the instrument lacks holds nothing";
    EXPECT_EQ(plan.missing, 1);
    EXPECT_EQ(plan.Count(), 2u);

    ASSERT_EQ(e.Manager().Convert(plan.programs[0]), ICommand::RESULT_SUCCESS);
    Read(program);
    EXPECT_EQ(VersionAt({program, 0, 0}), 6);
    EXPECT_EQ(VersionAt({program, 1, 0}), 6);
    EXPECT_EQ(VersionAt({program, 0, 2}), 4) << "left alone";
    // A second plan is empty: both picked programs are now at 6, and the broken one, still at 4,
    // does not count.
    EXPECT_EQ(SConversionPlan::Make(e.Manager(), {static_cast<uint32_t>(program)}).Count(), 0u);
}

// The link's name becomes the test's suffix in place of a number, so it may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Links, ConversionEndToEnd, testing::Values("loopback", "usb"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

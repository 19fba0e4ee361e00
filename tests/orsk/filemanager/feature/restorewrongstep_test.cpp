// A restore whose session carries one of its steps out wrongly, as a faulty instrument or a
// fault in the session would: the run learns of it only from the instrument listed again at
// its end, whose check names the difference, and the run does not say it succeeded.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/filesystem/filesystem.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/orsk/filemanager/feature/wrongstep.h"
#include "tests/support/storegenerator.h"

using namespace Sorvel::Test;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

struct SWrongStep {
    const char* name;
    EWrongStep wrong;
    // What the end box says besides the file's name.
    std::vector<std::string> says;
};

void PrintTo(const SWrongStep& step, std::ostream* out) { *out << step.name; }

const SWrongStep kWrongSteps[] = {
    {"a download dropped", WRONG_DROPPED, {"is not there."}},
    {"a download misplaced", WRONG_MISPLACED, {" instead."}},
    {"a download renamed", WRONG_RENAMED, {kWrongName}},
};

class RestoreWrongStep : public testing::TestWithParam<SWrongStep>, public CBackupSession {
protected:
    RestoreWrongStep() : m_wrongMaker(*m_maker, m_scratch.Path("wrong"))
    {
        Orsk::FileSystem::MakeDir(m_scratch.Path("wrong"));
        m_featureMaker = &m_wrongMaker;
    }

    CWrongStepMaker m_wrongMaker;
};

// An instrument of generated content, backed up, then emptied: the restore sends every file
// to the place the archive records, and the first sound of them goes wrong.
TEST_P(RestoreWrongStep, TheEndCheckNamesTheDifferenceAndTheRestoreDoesNotSucceed)
{
    const SWrongStep& wrong = GetParam();
    Sim::SInstrumentProfile profile = GeneratedProfile("brallo4", 1, SStoreFaults::None());
    Make();
    m_device = Connect(profile);
    m_window.Take();
    const wxString archive = m_scratch.Path("generated." + Extension());
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
    for (Sim::SPartitionProfile& partition : profile.partitions)
        partition.content.clear();
    Switch(profile);

    m_wrongMaker.Arm(wrong.wrong);
    m_window.m_errors.clear();
    const std::string status = RunRestore(archive);
    ASSERT_FALSE(m_wrongMaker.Spoiled().empty()) << "the restore sent no sound to its place";
    RecordProperty("end", status);
    EXPECT_THAT(status, StartsWith("Restore failed: The instrument does not hold what the restore was to leave."));
    ASSERT_EQ(m_window.m_errors.size(), 1u) << "one end box";
    const std::string box = m_window.m_errors.front().first.utf8_string();
    RecordProperty("box", box);
    EXPECT_THAT(box, StartsWith("The instrument does not hold what the run was to leave:"));
    EXPECT_THAT(box, HasSubstr("\"" + m_wrongMaker.Spoiled().utf8_string() + "\""));
    for (const std::string& words : wrong.says)
        EXPECT_THAT(box, HasSubstr(words));

    // The instrument is not left so: a restore run again mends what went wrong.
    m_wrongMaker.Arm(std::nullopt);
    m_window.m_errors.clear();
    EXPECT_EQ(RunRestore(archive), "Restore completed successfully.");
    EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
}

INSTANTIATE_TEST_SUITE_P(Steps, RestoreWrongStep, testing::ValuesIn(kWrongSteps),
                         [](const testing::TestParamInfo<SWrongStep>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace

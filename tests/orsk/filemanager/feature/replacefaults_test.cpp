// A fault at every step of a substitute, injected by the virtual instrument: the run ends
// once, the session takes the next run, and the one message names every sound the
// instrument lost and every program left playing nothing. A replacement that goes to a
// place of its own is written and played before the old sound is deleted, so that no fault
// leaves a program without a sound.
#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/protocolmanager/manager.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/feature/replyfault.h"
#include "tests/orsk/filemanager/feature/replacesession.h"

using namespace Sorvel::Test;
using namespace Tavik::Protocol::FileTransfer;
using testing::HasSubstr;

namespace {

using EFault = EReplyFault;
using enum EReplyFault;

// The nth reply of its kind from the run's start.
struct SReplaceStep {
    const char* name;
    int32_t reply;
    int nth;
};

const SReplaceStep kReplaceSteps[] = {
    {"begin", CODE_ACK_BEGIN, 1},
    {"delete", CODE_ACK_FILE_DELETE, 1},
    {"create", CODE_ACK_FILE_CREATE, 1},
    {"write", CODE_ACK_FILE_WRITE, 1},
    {"close", CODE_ACK_FILE_CLOSE, 1},
    {"first relink", CODE_ACK_FILE_SET_DEPENDENCY, 1},
    {"second relink", CODE_ACK_FILE_SET_DEPENDENCY, 2},
    {"end", CODE_ACK_END, 1},
};

// In place: the replacement takes the old sound's place, which must be emptied first.
// Elsewhere: the bank-locked partition keeps the replacement in another bank.
enum EPlace { PLACE_SAME, PLACE_ELSEWHERE };

using ReplaceParam = std::tuple<SReplaceStep, EFault, EPlace>;

class ReplaceFaults : public CReplaceSession, public testing::WithParamInterface<ReplaceParam> {
protected:
    void Arm(const SReplaceStep& step, EFault fault) { ArmReplyFault(*m_device, step.reply, step.nth, fault, m_fired); }

    void RunOutTheReplyTimer(EFault fault)
    {
        Sorvel::Test::RunOutTheReplyTimer(*m_manager->GetFileManager(), *m_device, fault, m_fired);
    }

    // Each program of the instrument that names a piano the instrument does not hold, with
    // that name; "Gone" was never there.
    std::map<std::string, std::string> SilentPrograms()
    {
        std::map<std::string, std::string> silent;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            std::set<std::string> pianos;
            for (const auto& [key, file] : instrument.Content().Files(piano))
                pianos.insert(file.name);
            for (const auto& [key, file] : instrument.Content().Files(program))
                for (const SDepSpec& entry : file.dependencies)
                    if (const std::string name = entry.GetName();
                        entry.status != SDepSpec::STATUS_NONE && name != "Gone" && !pianos.contains(name))
                        silent[file.name] = entry.GetName();
        });
        return silent;
    }

    std::atomic<bool> m_fired{false};
};

} // namespace

TEST_P(ReplaceFaults, TheRunEndsOnceAndSaysWhatTheInstrumentLost)
{
    const auto& [step, fault, place] = GetParam();
    Arm(step, fault);
    Feature().ReplaceWithFile({piano, 0, 0}, LocalPiano("Concert", place == PLACE_ELSEWHERE));
    RunOutTheReplyTimer(fault);
    ASSERT_TRUE(PumpUntil([&] { return AwaitIdle() && m_manager->GetFileManager()->IsIdle(); }, 60000))
        << "the substitute stays " << Feature().GetState() << "; " << Status();

    std::string shown;
    for (const auto& [text, title] : m_window.m_errors)
        shown += "[" + title.ToStdString() + ": " + text.ToStdString() + "] ";
    const std::vector<std::string> pianos = Pianos();
    const std::map<std::string, std::string> silent = SilentPrograms();
    if (Status() == "Substitute completed successfully.") {
        EXPECT_TRUE(m_window.m_errors.empty()) << shown;
        EXPECT_TRUE(silent.empty()) << "success with a program playing nothing";
    } else {
        ASSERT_EQ(m_window.m_errors.size(), 1u) << shown;
        const std::string error = m_window.m_errors.front().first.ToStdString();
        EXPECT_THAT(m_window.m_errors.front().second.ToStdString(), testing::StartsWith("Substitute"));
        EXPECT_THAT(error, testing::Not(HasSubstr("No detailed error")));
        // Every program left playing nothing is named, and the sound it lost.
        for (const auto& [name, sound] : silent) {
            EXPECT_THAT(error, HasSubstr(name)) << "left silent without a word";
            EXPECT_THAT(error, HasSubstr("\"" + sound + "\"")) << "lost without a word";
        }
    }
    // A replacement with a place of its own is played before the old sound goes.
    if (place == PLACE_ELSEWHERE) {
        EXPECT_TRUE(silent.empty()) << silent.begin()->first << " plays nothing; " << shown;
    }
    // Nothing the run did not touch is gone.
    EXPECT_EQ(std::count(pianos.begin(), pianos.end(), "Upright"), 1);

    // The session and the feature take the next run.
    m_window.m_errors.clear();
    IReplaceDialogs::SSelection upright;
    upright.instrumentFile = true;
    upright.location = {piano, 0, 1};
    m_dialogs.m_choices.push_back(upright);
    Feature().Relink({{program, 0, 2}}, 0);
    ASSERT_TRUE(AwaitIdle()) << Status();
    EXPECT_EQ(Status(), "Relink completed successfully.");
    EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
}

INSTANTIATE_TEST_SUITE_P(Steps, ReplaceFaults,
                         testing::Combine(testing::ValuesIn(kReplaceSteps),
                                          testing::Values(FAULT_LOST, FAULT_LATE, FAULT_DAMAGED, FAULT_CUT),
                                          testing::Values(PLACE_SAME, PLACE_ELSEWHERE)),
                         [](const testing::TestParamInfo<ReplaceParam>& info) {
                             std::string name = std::string(std::get<0>(info.param).name) + "_" +
                                                FaultName(std::get<1>(info.param)) +
                                                (std::get<2>(info.param) == PLACE_SAME ? "_inPlace" : "_elsewhere");
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

namespace {

using RelinkParam = std::tuple<int, EFault>;

class RelinkFaults : public CReplaceSession, public testing::WithParamInterface<RelinkParam> {
protected:
    std::atomic<bool> m_fired{false};
};

} // namespace

// A row relinked on two programs, a fault at either change: the box names each program once,
// as relinked only where the instrument confirmed it and holds the new sound.
TEST_P(RelinkFaults, TheBoxSaysWhichProgramsWereRelinked)
{
    const auto& [nth, fault] = GetParam();
    ArmReplyFault(*m_device, CODE_ACK_FILE_SET_DEPENDENCY, nth, fault, m_fired);
    IReplaceDialogs::SSelection upright;
    upright.instrumentFile = true;
    upright.location = {piano, 0, 1};
    m_dialogs.m_choices.push_back(upright);
    Feature().Relink({{program, 0, 0}, {program, 0, 1}}, 0);
    Sorvel::Test::RunOutTheReplyTimer(*m_manager->GetFileManager(), *m_device, fault, m_fired);
    ASSERT_TRUE(PumpUntil([&] { return AwaitIdle() && m_manager->GetFileManager()->IsIdle(); }, 60000)) << Status();
    if (Status() == "Relink completed successfully.")
        return;
    ASSERT_EQ(m_window.m_errors.size(), 1u) << Status();
    const std::string box = m_window.m_errors[0].first.ToStdString();
    const size_t relinked = box.find("Relinked:");
    const size_t other = box.find("Not confirmed by the instrument:");
    ASSERT_NE(other, std::string::npos) << box;
    for (const auto& [name, key] : {std::pair{"Jazz", Sim::SFileKey{0, 0}}, std::pair{"Rock", Sim::SFileKey{0, 1}}}) {
        const size_t at = box.find(std::string("\n") + name);
        ASSERT_NE(at, std::string::npos) << name << " is not named: " << box;
        EXPECT_EQ(box.find(std::string("\n") + name, at + 1), std::string::npos) << name << " is named twice";
        if (relinked != std::string::npos && at > relinked && at < other) {
            EXPECT_EQ(StoredNames(key).at(0), "0:Upright") << name << " is said relinked";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, RelinkFaults,
                         testing::Combine(testing::Values(1, 2),
                                          testing::Values(FAULT_LOST, FAULT_LATE, FAULT_DAMAGED, FAULT_CUT)),
                         [](const testing::TestParamInfo<RelinkParam>& info) {
                             return "Change" + std::to_string(std::get<0>(info.param)) + "_" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

// A fault at every step of a bank download, injected by the virtual instrument, in both
// modes: the run ends once, the session takes the next bank download, and a run that stops
// names every file the instrument lost and every file it did not receive; a run that says
// it completed leaves nothing out.
#include <algorithm>
#include <atomic>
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
#include "tests/orsk/filemanager/feature/banksession.h"

using namespace Sorvel::Test;
using namespace Tavik::Protocol::FileTransfer;
using testing::HasSubstr;

namespace {

using EFault = EReplyFault;
using enum EReplyFault;

// Add: the folder goes into bank C; its "Old 0-1" replaces the changed one where it lies,
// in bank A. Replace: the folder replaces bank B, taking "Old 0-1" out of bank A.
enum EMode { MODE_ADD, MODE_REPLACE };

// The nth reply of its kind from the run's start.
struct SBankStep {
    EMode mode;
    const char* name;
    int32_t reply;
    int nth;
};

const SBankStep kBankSteps[] = {
    {MODE_ADD, "begin", CODE_ACK_BEGIN, 1},
    {MODE_ADD, "delete", CODE_ACK_FILE_DELETE, 1},
    {MODE_ADD, "create", CODE_ACK_FILE_CREATE, 1},
    {MODE_ADD, "write", CODE_ACK_FILE_WRITE, 1},
    {MODE_ADD, "close", CODE_ACK_FILE_CLOSE, 1},
    {MODE_ADD, "second create", CODE_ACK_FILE_CREATE, 2},
    {MODE_ADD, "end", CODE_ACK_END, 1},
    {MODE_REPLACE, "begin", CODE_ACK_BEGIN, 1},
    {MODE_REPLACE, "first delete", CODE_ACK_FILE_DELETE, 1},
    {MODE_REPLACE, "last delete", CODE_ACK_FILE_DELETE, 4},
    {MODE_REPLACE, "create", CODE_ACK_FILE_CREATE, 1},
    {MODE_REPLACE, "write", CODE_ACK_FILE_WRITE, 1},
    {MODE_REPLACE, "close", CODE_ACK_FILE_CLOSE, 1},
    {MODE_REPLACE, "second create", CODE_ACK_FILE_CREATE, 2},
    {MODE_REPLACE, "listing", CODE_RPY_PART_STATE, 1},
    {MODE_REPLACE, "end", CODE_ACK_END, 1},
};

using BankParam = std::tuple<SBankStep, EFault>;

// Bank A: "Old 0-0", "Old 0-1"; bank B full of three; bank C empty; a folder of three.
class BankRun : public CBankSession {
protected:
    void SetUp() override
    {
        // Bank A: "Old 0-0", "Old 0-1"; bank B full of three; bank C empty.
        StartWith("brallo4", "Program", {2, 3});
        m_folder = CLocalFileCollection();
        File("set/New 1", -1, 0);
        File("set/New 2", -1, 1);
        File("set/Old 0-1", -1, 2);
        m_folder.AddPath(m_scratch.Path("set"), CLocalFileCollection::ADD_TREE);
        m_before = Names();
    }

    // The dialog's answer for the mode, and the questions that follow it.
    void Answer(EMode mode)
    {
        m_dialog.m_script = [mode](CBankDownloadChoice& choice) {
            choice.SelectRow(mode == MODE_ADD ? 2 : 1);
            choice.SetReplaceChecked(mode == MODE_REPLACE);
            return true;
        };
        if (mode == MODE_REPLACE)
            m_prompt.ExpectMessage("Bank Download", Orsk::Prompt::ANSWER_YES);  // replace all of bank B
        // "Old 0-1" differs from the one in bank A: replace it.
        m_prompt.ExpectMessage(mode == MODE_REPLACE ? "Bank Download" : "Download", Orsk::Prompt::ANSWER_YES);
    }

    // A download that completes with "Old 0-1" in bank A (where add mode replaces it, and
    // from where replace mode takes it) says so in a box.
    void ExpectThePlacesBox()
    {
        if (OnInstrument()["Old 0-1"].starts_with("0/"))
            m_prompt.ExpectMessage("Bank Download", Orsk::Prompt::ANSWER_OK);
    }

    void Arm(const SBankStep& step, EFault fault) { ArmReplyFault(*m_device, step.reply, step.nth, fault, m_fired); }

    void RunOutTheReplyTimer(EFault fault)
    {
        Sorvel::Test::RunOutTheReplyTimer(*m_manager->GetFileManager(), *m_device, fault, m_fired);
    }

    bool AwaitIdle()
    {
        return PumpUntil(
            [&] {
                return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE && Commands().IsReady() &&
                       m_manager->GetFileManager()->IsIdle();
            },
            60000);
    }

    std::set<std::string> Names()
    {
        std::set<std::string> names;
        for (const auto& [name, where] : OnInstrument())
            names.insert(name);
        return names;
    }

    // Bank A still holds the "Old 0-1" the instrument had before the run.
    bool OldInBankA()
    {
        bool old = false;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::SStoredFile* file = instrument.Content().Find(m_partition, {0, 1});
            old = file != nullptr && file->name == "Old 0-1" && file->size == 300;
        });
        return old;
    }

    std::string Status() { return m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].ToStdString(); }

    // The files held before the run and those of the folder that the instrument does not
    // hold now.
    std::vector<std::string> NotHeld(const std::set<std::string>& now) const
    {
        std::vector<std::string> notHeld;
        for (const std::string& name : m_before)
            if (!now.contains(name))
                notHeld.push_back(name);
        for (const char* name : {"New 1", "New 2", "Old 0-1"})
            if (!now.contains(name))
                notHeld.push_back(name);
        return notHeld;
    }

    // What the run must give: add mode keeps everything and adds the new ones to bank C;
    // replace mode leaves bank B with the folder's files and bank A without "Old 0-1".
    Placed Expected(EMode mode)
    {
        if (mode == MODE_ADD)
            return {{"Old 0-0", "0/0"}, {"Old 0-1", "0/1"}, {"Old 1-0", "1/0"}, {"Old 1-1", "1/1"},
                    {"Old 1-2", "1/2"}, {"New 1", "2/0"}, {"New 2", "2/1"}};
        return {{"Old 0-0", "0/0"}, {"New 1", "1/0"}, {"New 2", "1/1"}, {"Old 0-1", "1/2"}};
    }

    CLocalFileCollection m_folder;
    std::set<std::string> m_before;
    std::atomic<bool> m_fired{false};
};

class BankFaults : public BankRun, public testing::WithParamInterface<BankParam> {};

// The progress report at which the user cancels.
class BankCancel : public BankRun, public testing::WithParamInterface<int> {};

} // namespace

TEST_P(BankFaults, TheRunEndsOnceAndSaysWhatTheInstrumentLost)
{
    const auto& [step, fault] = GetParam();
    Answer(step.mode);
    Arm(step, fault);
    Commands().DownloadFiles(SDownloadTarget(SFileLocation(m_partition, 2, -1)), m_folder, ICommand::REPLACE_ASK);
    RunOutTheReplyTimer(fault);
    ASSERT_TRUE(AwaitIdle()) << Status();
    PumpPending();

    std::string shown;
    for (const auto& [text, title] : m_window.m_errors)
        shown += "[" + title.ToStdString() + ": " + text.ToStdString() + "] ";
    const std::set<std::string> now = Names();
    const std::vector<std::string> notHeld = NotHeld(now);
    if (m_window.m_errors.empty()) {
        // Completed: whatever it says, nothing is missing.
        EXPECT_THAT(Status(), testing::StartsWith("Download completed")) << shown;
        EXPECT_EQ(OnInstrument(), Expected(step.mode)) << Status();
    } else {
        ASSERT_EQ(m_window.m_errors.size(), 1u) << shown;
        const std::string error = m_window.m_errors.front().first.ToStdString();
        EXPECT_EQ(m_window.m_errors.front().second, "Bank Download Failed") << shown;
        EXPECT_THAT(error, testing::Not(HasSubstr("No detailed error")));
        EXPECT_THAT(Status(), testing::Not(HasSubstr("successfully")));
        for (const std::string& name : notHeld)
            EXPECT_THAT(error, HasSubstr("\"" + name + "\"")) << "lost without a word";
    }
    EXPECT_TRUE(Differences(*m_device).empty());

    // The session takes the next command, and a bank download of the same kind gives
    // what the first one should have where it stopped short.
    m_window.m_errors.clear();
    ASSERT_EQ(Commands().RefreshPartition(m_partition), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(AwaitIdle());
    m_dialog.m_script = [mode = step.mode](CBankDownloadChoice& choice) {
        choice.SelectRow(mode == MODE_ADD ? 2 : 1);
        choice.SetReplaceChecked(mode == MODE_REPLACE);
        return true;
    };
    if (OnInstrument() != Expected(step.mode)) {
        if (step.mode == MODE_REPLACE)
            m_prompt.ExpectMessage("Bank Download", Orsk::Prompt::ANSWER_YES);
        // The question on "Old 0-1" comes while bank A holds the old one.
        if (OldInBankA())
            m_prompt.ExpectMessage(step.mode == MODE_REPLACE ? "Bank Download" : "Download",
                                   Orsk::Prompt::ANSWER_YES);
        ExpectThePlacesBox();
        DownloadInto(2, m_folder);
        EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
        EXPECT_THAT(Status(), testing::StartsWith("Download completed"));
    }
    Placed placed = OnInstrument();
    if (step.mode == MODE_ADD && !placed["Old 0-1"].starts_with("0/")) {
        // Lost from bank A, the program came back into the bank the user chose.
        EXPECT_THAT(placed["Old 0-1"], testing::StartsWith("2/"));
        placed.erase("Old 0-1");
        Placed expected = Expected(MODE_ADD);
        expected.erase("Old 0-1");
        EXPECT_EQ(placed, expected);
    } else {
        EXPECT_EQ(placed, Expected(step.mode));
    }
}

// The user cancels a bank download that replaces bank B at one of its progress reports:
// whatever the bank has lost by then, and whatever of the folder has not arrived, one box
// names; a cancel before anything changed shows none. The next bank download gives the bank
// the user asked for.
TEST_P(BankCancel, ACancelNamesWhatTheBankLostAndWhatDidNotArrive)
{
    const int nth = GetParam();
    Answer(MODE_REPLACE);
    int reports = 0;
    m_window.m_onProgress = [&] {
        if (++reports == nth)
            m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
    };
    const size_t shown = m_prompt.GetMessages().size();
    m_prompt.m_onMessage = [&](const Orsk::Prompt::SMessage& message) {
        if (message.buttons == Orsk::Prompt::BUTTONS_OK)
            m_prompt.ExpectMessage(message.caption, Orsk::Prompt::ANSWER_OK);
    };
    Commands().DownloadFiles(SDownloadTarget(SFileLocation(m_partition, 2, -1)), m_folder, ICommand::REPLACE_ASK);
    ASSERT_TRUE(AwaitIdle()) << Status();
    PumpPending();
    m_window.m_onProgress = nullptr;
    m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
    m_prompt.m_onMessage = nullptr;
    EXPECT_THAT(m_window.m_errors, testing::IsEmpty());

    const std::set<std::string> now = Names();
    const std::vector<std::string> notHeld = NotHeld(now);
    std::string box;
    for (size_t i = shown; i < m_prompt.GetMessages().size(); ++i)
        if (m_prompt.GetMessages()[i].buttons == Orsk::Prompt::BUTTONS_OK)
            box += m_prompt.GetMessages()[i].text.ToStdString();
    const bool lost = std::any_of(m_before.begin(), m_before.end(), [&](const std::string& name) {
        return !now.contains(name);
    });
    if (lost) {
        EXPECT_THAT(box, testing::StartsWith("Bank download cancelled.\n\n"));
        for (const std::string& name : notHeld)
            EXPECT_THAT(box, HasSubstr("\"" + name + "\"")) << "not named: " << name;
    } else {
        EXPECT_EQ(box, "") << "a box, though the instrument lost nothing";
    }

    m_prompt.ExpectMessage("Bank Download", Orsk::Prompt::ANSWER_YES);
    if (OldInBankA())
        m_prompt.ExpectMessage("Bank Download", Orsk::Prompt::ANSWER_YES);
    ExpectThePlacesBox();
    m_dialog.m_script = [](CBankDownloadChoice& choice) {
        choice.SelectRow(1);
        choice.SetReplaceChecked(true);
        return true;
    };
    DownloadInto(2, m_folder);
    EXPECT_THAT(m_window.m_errors, testing::IsEmpty());
    EXPECT_THAT(Status(), testing::StartsWith("Download completed"));
    EXPECT_EQ(OnInstrument(), Expected(MODE_REPLACE));
}

INSTANTIATE_TEST_SUITE_P(AtReport, BankCancel, testing::Range(1, 10));

INSTANTIATE_TEST_SUITE_P(Steps, BankFaults,
                         testing::Combine(testing::ValuesIn(kBankSteps),
                                          testing::Values(FAULT_LOST, FAULT_LATE, FAULT_DAMAGED, FAULT_CUT)),
                         [](const testing::TestParamInfo<BankParam>& info) {
                             const SBankStep& step = std::get<0>(info.param);
                             std::string name = std::string(step.mode == MODE_ADD ? "add_" : "replace_") + step.name +
                                                "_" + FaultName(std::get<1>(info.param));
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

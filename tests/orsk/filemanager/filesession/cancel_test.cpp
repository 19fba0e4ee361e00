// Cancel given in every phase of a clean followed by two downloads: nothing is created,
// written or erased on the instrument after it, what arrived before it stays whole, and the
// live partitions end as the instrument's.
#include <algorithm>
#include <atomic>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/icallback.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/filesession/endtoend.h"

using namespace Sorvel::Test;
using namespace Tavik::Protocol::FileTransfer;
using Orsk::FileManager::CFileManager;
using Orsk::FileManager::ICallback;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::SDownloadTarget;

namespace {

constexpr int32_t kWhileWriting = -1;

struct SCancelPhase {
    const char* name;
    // The instrument's reply on its way when Cancel is given, the nth of its kind; or, for
    // kWhileWriting, the moment the first file is partly sent.
    int32_t reply;
    int nth;
    // The downloaded files the instrument holds afterwards.
    std::set<std::string> arrived;
    // Requests that may still reach the instrument after Cancel: a block already on the
    // wire, which cannot be recalled; its file is then closed and deleted. No create and no
    // erase goes after a Cancel.
    size_t inFlight = 0;
    // What the user is told of the files: by the names the instrument gives them, where the
    // first one's file name spells its "#" as "%23".
    std::string told;
};

const SCancelPhase kPhases[] = {
    {"cleaning", CODE_RPY_ERASE_STATUS, 1, {}, 0,
     R"(Download cancelled. Nothing was written. Not written: "Big #1", "Two".)"},
    {"creating", CODE_ACK_FILE_CREATE, 1, {}, 0,
     R"(Download cancelled. Nothing was written. Not written: "Big #1" (removed from the instrument), "Two".)"},
    {"writing", kWhileWriting, 1, {}, 1,
     R"(Download cancelled. Nothing was written. Not written: "Big #1" (removed from the instrument), "Two".)"},
    {"closing", CODE_ACK_FILE_CLOSE, 1, {"Big #1"}, 0,
     R"(Download cancelled. Written: "Big #1". Not written: "Two".)"},
    {"the next file", CODE_ACK_FILE_CREATE, 2, {"Big #1"}, 0,
     R"(Download cancelled. Written: "Big #1". Not written: "Two" (removed from the instrument).)"},
};

int32_t CodeOf(const Sim::Bytes& frame)
{
    if (frame.size() < 16)
        return -1;
    return static_cast<int32_t>(uint32_t{frame[12]} << 24 | uint32_t{frame[13]} << 16 | uint32_t{frame[14]} << 8 |
                                frame[15]);
}

class CancelPhases : public testing::TestWithParam<SCancelPhase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(e.Session().Start());
        program = e.Session().Find(wxS("Program"));
        sampLib = e.Session().Find(wxS("Samp Lib"));
        ASSERT_GE(program, 0);
        ASSERT_GE(sampLib, 0);
        // Deleted sample space for the clean.
        ASSERT_EQ(e.Manager().Download(SDownloadTarget({sampLib, 0, -1}),
                                       e.Collection({e.Local(sampLib, wxS("Gone"), 300000)}), ICommand::REPLACE_NONE),
                  ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(e.Settle());
        ASSERT_EQ(e.Manager().Delete({{sampLib, 0, 0}}), ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(e.Settle());
        e.Link().Access([](Sim::CVirtualInstrument& instrument) { instrument.EnableLog(); });
    }

    // The user's Cancel: from now on every progress report is answered with it, and the
    // instrument's log starts here.
    void GiveCancel(Sim::CVirtualInstrument& instrument)
    {
        cancelled = true;
        instrument.ClearLog();
    }

    std::set<std::string> Arrived()
    {
        std::set<std::string> names;
        e.Link().Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(program))
                if (file.name == "Big #1" || file.name == "Two")
                    names.insert(file.name);
        });
        return names;
    }

    CEndToEnd e{"loopback", "brallo3"};
    int program = -1;
    int sampLib = -1;
    std::atomic<bool> cancelled{false};
};

} // namespace

TEST_P(CancelPhases, NothingIsWrittenAfterTheCancel)
{
    const SCancelPhase& phase = GetParam();
    e.m_listener.m_answer = [&](int, int operation, const Orsk::FileManager::SQueueProgress& progress) {
        if (phase.reply == kWhileWriting && !cancelled && operation == Orsk::FileManager::OPERATION_DOWNLOAD &&
            progress.stepPercent > 0 && progress.stepPercent < 100)
            e.Link().Access([&](Sim::CVirtualInstrument& instrument) { GiveCancel(instrument); });
        return cancelled ? Orsk::Progress::PROGRESS_CANCEL : Orsk::Progress::PROGRESS_CONTINUE;
    };
    if (phase.reply != kWhileWriting)
        e.Link().Access([&](Sim::CVirtualInstrument& instrument) {
            instrument.InjectFaultAt(
                kProtocolId, phase.reply,
                [this, &instrument](Sim::Bytes frame) {
                    GiveCancel(instrument);
                    return std::vector<Sim::Bytes>{frame};
                },
                phase.nth);
        });

    ASSERT_EQ(e.Manager().Erase(sampLib), ICommand::RESULT_SUCCESS);
    ASSERT_EQ(e.Manager().Download(SDownloadTarget({program, 1, -1}),
                                   e.Collection({e.Local(program, wxS("Big %231"), 120000), e.Local(program, wxS("Two"), 3000)}),
                                   ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Session().AwaitIdle());
    ASSERT_TRUE(cancelled) << "the cancel never landed";
    EXPECT_EQ(e.Manager().GetState(), CFileManager::STATE_IDLE);

    std::vector<std::string> sent;
    e.Link().Access([&](Sim::CVirtualInstrument& instrument) {
        for (const Sim::CVirtualInstrument::SLogEntry& entry : instrument.Log()) {
            const int32_t code = CodeOf(entry.frame);
            if (entry.direction == Sim::CVirtualInstrument::FROM_COMPUTER &&
                (code == CODE_REQ_FILE_CREATE || code == CODE_REQ_FILE_WRITE || code == CODE_REQ_ERASE_BLOCK))
                sent.push_back(std::to_string(code));
        }
    });
    EXPECT_LE(sent.size(), phase.inFlight) << "requests that write, after the cancel: " << testing::PrintToString(sent);
    EXPECT_EQ(Arrived(), phase.arrived);
    EXPECT_TRUE(e.Session().Differences().empty()) << testing::PrintToString(e.Session().Differences());
    // The user is told of the cancel, and nothing failed.
    const std::vector<std::string> log = e.m_listener.m_log;
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& line) { return line.find("ancelled") != std::string::npos; }));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [&](const std::string& line) { return line.find(phase.told) != std::string::npos; }))
        << testing::PrintToString(log);
    for (const std::string& failure : e.Failures())
        EXPECT_EQ(failure, "Cancelled");
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, CancelPhases, testing::ValuesIn(kPhases),
                         [](const testing::TestParamInfo<SCancelPhase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

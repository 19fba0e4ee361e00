// Faults at each step of a plan, injected by the virtual instrument: the plan stops with its
// failure (or, for a reply that comes twice, runs to its end), nothing half-written stays on
// either side, the live partitions match the instrument again after the recovery, and the
// next plan succeeds.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dir.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tavik/protocol/filetransfer/status.h"
#include "tests/orsk/filemanager/filesession/endtoend.h"
#include "tests/support/containerwriter.h"
#include "tests/support/eventpump.h"

using namespace Sorvel::Test;
using namespace Tavik::Protocol::FileTransfer;
using Orsk::FileManager::CFileManager;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::SDownloadTarget;
using Orsk::Protocol::FileTransfer::CFileTransfer;
using testing::IsEmpty;

namespace {

enum EFault {
    FAULT_LOST,           // the reply never comes: the reply timer runs out
    FAULT_LATE,           // the reply comes after the reply timer ran out
    FAULT_STATUS,         // the instrument refuses the request with an error status
    FAULT_DAMAGED,        // the reply arrives with a broken checksum
    FAULT_CUT,            // the reply arrives cut short
    FAULT_DUPLICATED,     // the reply comes twice
    FAULT_UNPLUG,         // the cable is pulled when the request arrives
};

const char* FaultName(EFault fault)
{
    switch (fault) {
    case FAULT_LOST: return "lost";
    case FAULT_LATE: return "late";
    case FAULT_STATUS: return "status";
    case FAULT_DAMAGED: return "damaged";
    case FAULT_CUT: return "cut";
    case FAULT_DUPLICATED: return "duplicated";
    case FAULT_UNPLUG: return "unplug";
    }
    return "?";
}

// The plans the faults interrupt.
enum EPlan {
    PLAN_DOWNLOAD,   // a download joined by a delete and a move
    PLAN_DOWNLOADS,  // three files downloaded, one of several blocks
    PLAN_UPLOAD,     // two files uploaded
    PLAN_CLEAN,      // deleted sample space erased
    PLAN_LISTING,    // a partition read again, file by file
};

// One step of the plans: the request and its reply, the nth of their kind from the plan's
// start.
struct SStep {
    const char* name;
    int32_t request;
    int32_t reply;
    int nth;
    EPlan plan;
};

const SStep kSteps[] = {
    {"begin", CODE_REQ_BEGIN, CODE_ACK_BEGIN, 1, PLAN_DOWNLOAD},
    {"create", CODE_REQ_FILE_CREATE, CODE_ACK_FILE_CREATE, 1, PLAN_DOWNLOAD},
    {"write", CODE_REQ_FILE_WRITE, CODE_ACK_FILE_WRITE, 1, PLAN_DOWNLOAD},
    {"second block", CODE_REQ_FILE_WRITE, CODE_ACK_FILE_WRITE, 2, PLAN_DOWNLOAD},
    {"close", CODE_REQ_FILE_CLOSE, CODE_ACK_FILE_CLOSE, 1, PLAN_DOWNLOAD},
    {"delete", CODE_REQ_FILE_DELETE, CODE_ACK_FILE_DELETE, 1, PLAN_DOWNLOAD},
    {"move", CODE_REQ_FILE_MOVE, CODE_ACK_FILE_MOVE, 1, PLAN_DOWNLOAD},
    {"state", CODE_QRY_PART_STATE, CODE_RPY_PART_STATE, 1, PLAN_DOWNLOAD},
    {"end", CODE_REQ_END, CODE_ACK_END, 1, PLAN_DOWNLOAD},
    {"second create", CODE_REQ_FILE_CREATE, CODE_ACK_FILE_CREATE, 2, PLAN_DOWNLOADS},
    {"second close", CODE_REQ_FILE_CLOSE, CODE_ACK_FILE_CLOSE, 2, PLAN_DOWNLOADS},
    {"last create", CODE_REQ_FILE_CREATE, CODE_ACK_FILE_CREATE, 3, PLAN_DOWNLOADS},
    {"last close", CODE_REQ_FILE_CLOSE, CODE_ACK_FILE_CLOSE, 3, PLAN_DOWNLOADS},
    {"info", CODE_QRY_FILE_INFO, CODE_RPY_FILE_INFO, 1, PLAN_UPLOAD},
    {"open", CODE_REQ_FILE_OPEN, CODE_ACK_FILE_OPEN, 1, PLAN_UPLOAD},
    {"read", CODE_REQ_FILE_READ, CODE_ACK_FILE_READ, 1, PLAN_UPLOAD},
    {"second read", CODE_REQ_FILE_READ, CODE_ACK_FILE_READ, 2, PLAN_UPLOAD},
    {"upload close", CODE_REQ_FILE_CLOSE, CODE_ACK_FILE_CLOSE, 1, PLAN_UPLOAD},
    {"second open", CODE_REQ_FILE_OPEN, CODE_ACK_FILE_OPEN, 2, PLAN_UPLOAD},
    {"second upload close", CODE_REQ_FILE_CLOSE, CODE_ACK_FILE_CLOSE, 2, PLAN_UPLOAD},
    {"clean", CODE_REQ_ERASE_BLOCK, CODE_ACK_ERASE_BLOCK, 1, PLAN_CLEAN},
    {"clean poll", CODE_QRY_ERASE_STATUS, CODE_RPY_ERASE_STATUS, 1, PLAN_CLEAN},
    {"first iterate", CODE_QRY_FILE_ITERATE, CODE_RPY_FILE_ITERATE, 1, PLAN_LISTING},
    {"listed info", CODE_QRY_FILE_INFO, CODE_RPY_FILE_INFO, 2, PLAN_LISTING},
    {"listed dependencies", CODE_QRY_FILE_GET_DEPENDENCY, CODE_RPY_FILE_GET_DEPENDENCY, 2, PLAN_LISTING},
    {"iterate", CODE_QRY_FILE_ITERATE, CODE_RPY_FILE_ITERATE, 3, PLAN_LISTING},
};

using FaultParam = std::tuple<const char*, SStep, EFault>;

// The last notifications, one a line, for a failure message.
std::string Tail(const std::vector<std::string>& log, size_t count = 30)
{
    std::string text;
    for (size_t i = log.size() > count ? log.size() - count : 0; i < log.size(); ++i)
        if (log[i].rfind("Progress", 0) != 0)
            text += log[i] + "\n";
    return text;
}

class PlanFaults : public testing::TestWithParam<FaultParam> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(e.Session().Start());
        program = e.Session().Find(wxS("Program"));
        ASSERT_GE(program, 0);
        // What the plans work on: two files to delete and move, one to upload.
        ASSERT_EQ(e.Manager().Download(SDownloadTarget({program, 0, -1}),
                                       e.Collection({e.Local(program, wxS("Old"), 100),
                                                     e.Local(program, wxS("Kept"), 100),
                                                     e.Local(program, wxS("Long"), 120000)}),
                                       ICommand::REPLACE_NONE),
                  ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(e.Settle());
        out = e.m_folder.Path(wxS("out"));
        ASSERT_TRUE(wxDir::Make(out));
        if (std::get<1>(GetParam()).plan != PLAN_CLEAN)
            return;
        // Deleted space to clean.
        sampLib = e.Session().Find(wxS("Samp Lib"));
        ASSERT_EQ(e.Manager().Download(SDownloadTarget({sampLib, 0, -1}),
                                       e.Collection({e.Local(sampLib, wxS("Gone"), 300000)}), ICommand::REPLACE_NONE),
                  ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(e.Settle());
        ASSERT_EQ(e.Manager().Delete({{sampLib, 0, 0}}), ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(e.Settle());
    }

    void Arm(const SStep& step, EFault fault)
    {
        e.Link().Access([&](Sim::CVirtualInstrument& instrument) {
            switch (fault) {
            case FAULT_LOST:
                instrument.InjectFaultAt(
                    kProtocolId, step.reply,
                    [this](Sim::Bytes) {
                        m_fired = true;
                        return std::vector<Sim::Bytes>{};
                    },
                    step.nth);
                break;
            case FAULT_LATE:
                // The reply and whatever follows it wait until the time-out has passed, so
                // that they still come in order.
                instrument.InjectFaultAt(
                    kProtocolId, step.reply,
                    [this, &instrument](Sim::Bytes frame) {
                        instrument.HoldReplies();
                        m_fired = true;
                        return std::vector<Sim::Bytes>{frame};
                    },
                    step.nth);
                break;
            case FAULT_DAMAGED:
                instrument.InjectFaultAt(
                    kProtocolId, step.reply,
                    [this](Sim::Bytes frame) {
                        frame.back() ^= 0xFF;
                        m_fired = true;
                        return std::vector<Sim::Bytes>{frame};
                    },
                    step.nth);
                break;
            case FAULT_CUT:
                instrument.InjectFaultAt(
                    kProtocolId, step.reply,
                    [this](Sim::Bytes frame) {
                        frame.resize(frame.size() / 2);
                        m_fired = true;
                        return std::vector<Sim::Bytes>{frame};
                    },
                    step.nth);
                break;
            case FAULT_DUPLICATED:
                instrument.InjectFaultAt(
                    kProtocolId, step.reply,
                    [this](Sim::Bytes frame) {
                        m_fired = true;
                        return std::vector<Sim::Bytes>{frame, frame};
                    },
                    step.nth);
                break;
            case FAULT_STATUS:
                instrument.FileServer()->AnswerStatus(step.request, STATUS_FILE_ERROR, step.nth);
                m_fired = true;
                break;
            case FAULT_UNPLUG: instrument.UnplugAtFrame(kProtocolId, step.request, step.nth); break;
            }
        });
    }

    // The plan of the step's kind, with several commands joining one bracket.
    void StartPlan(const SStep& step)
    {
        CFileManager& manager = e.Manager();
        if (step.plan == PLAN_UPLOAD) {
            ASSERT_EQ(manager.Upload({{program, 0, 2}, {program, 0, 1}}, ICommand::BANK_FOLDER_NONE, out), ICommand::RESULT_SUCCESS);
            return;
        }
        if (step.plan == PLAN_CLEAN) {
            ASSERT_EQ(manager.Erase(sampLib), ICommand::RESULT_SUCCESS);
            return;
        }
        if (step.plan == PLAN_LISTING) {
            ASSERT_EQ(manager.RefreshPartition(program), ICommand::RESULT_SUCCESS);
            return;
        }
        if (step.plan == PLAN_DOWNLOADS) {
            ASSERT_EQ(manager.Download(SDownloadTarget({program, 1, -1}),
                                       e.Collection({e.Local(program, wxS("One"), 3000),
                                                     e.Local(program, wxS("Two"), 120000),
                                                     e.Local(program, wxS("Three"), 100)}),
                                       ICommand::REPLACE_NONE),
                      ICommand::RESULT_SUCCESS);
            return;
        }
        ASSERT_EQ(manager.Download(SDownloadTarget({program, 1, -1}),
                                   e.Collection({e.Local(program, wxS("Big"), 120000)}), ICommand::REPLACE_NONE),
                  ICommand::RESULT_SUCCESS);
        ASSERT_EQ(manager.Delete({{program, 0, 0}}), ICommand::RESULT_SUCCESS);
        ASSERT_EQ(manager.Move({{program, 0, 1}}, {{program, 2, 5}}), ICommand::RESULT_SUCCESS);
    }

    bool Stopped()
    {
        const int32_t state = e.Manager().GetState();
        return state == CFileManager::STATE_IDLE || state == CFileManager::STATE_NOT_READY;
    }

    // No file on the instrument is incomplete or broken; no temporary or short file on the
    // computer.
    std::vector<std::string> HalfWritten()
    {
        std::vector<std::string> found;
        e.Link().Access([&](Sim::CVirtualInstrument& instrument) {
            Sim::CInstrumentContent& content = instrument.Content();
            for (int p = 0; p < content.PartitionCount(); ++p)
                for (const auto& [key, file] : content.Files(p))
                    if (!file.IsComplete() || file.fileStatus != 0)
                        found.push_back("instrument " + file.name);
        });
        wxArrayString files;
        wxDir::GetAllFiles(out, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        for (const wxString& path : files) {
            const wxString name = wxFileName(path).GetName();
            const size_t expected = name == wxS("Long") ? 120000 : 100;
            if (path.Contains(wxS("entry_")) || ReadPayload(path).size() != expected)
                found.push_back("computer " + path.ToStdString());
        }
        return found;
    }

    CEndToEnd e{std::get<0>(GetParam()), "brallo3"};
    int program = -1;
    int sampLib = -1;
    wxString out;
    std::atomic<bool> m_fired{false};
};

} // namespace

TEST_P(PlanFaults, StopRecoverAndLeaveNothingHalfWritten)
{
    const SStep& step = std::get<1>(GetParam());
    const EFault fault = std::get<2>(GetParam());
    const size_t failuresBefore = e.Failures().size();
    Arm(step, fault);
    StartPlan(step);

    CFileTransfer& client = e.Session().Client();
    if (fault == FAULT_LOST || fault == FAULT_LATE) {
        ASSERT_TRUE(e.Session().Await([&] { return m_fired.load() || Stopped(); }));
        ASSERT_TRUE(m_fired.load()) << "the plan never reached the step";
        PumpPending();
        client.Endpoint().Notify();
        if (fault == FAULT_LATE)
            e.Link().Access([&](Sim::CVirtualInstrument& instrument) { instrument.ReleaseHeld(); });
    }
    if (fault == FAULT_DAMAGED || fault == FAULT_CUT) {
        // The broken frame might not have been the reply: nothing new is asked while the
        // reply is owed, until the reply timer gives it up.
        ASSERT_TRUE(e.Session().Await([&] { return client.HasBrokenFrame() || Stopped(); }))
            << Tail(e.m_listener.m_log);
        ASSERT_TRUE(m_fired.load()) << "the plan never reached the step";
        ASSERT_TRUE(client.HasBrokenFrame()) << Tail(e.m_listener.m_log);
        EXPECT_EQ(e.Failures().size(), failuresBefore);
        client.Endpoint().Notify();
    }
    if (fault == FAULT_UNPLUG) {
        ASSERT_TRUE(e.Session().Await([&] {
            e.Link().NoticeUnplug();
            return e.Manager().GetState() == CFileManager::STATE_NOT_READY;
        })) << Tail(e.m_listener.m_log);
    }
    const auto advised = [&] { return e.m_listener.m_states.back().state == 6; };
    ASSERT_TRUE(e.Session().Await([&] { return Stopped() || advised(); })) << Tail(e.m_listener.m_log);

    // The plan stopped with its failure; a reply that came twice changed nothing.
    const std::vector<std::string> failures = e.Failures();
    if (advised()) {
        // An erase the instrument goes on with refuses what the recovery asks until it is
        // over; only a new session ends it. The user reconnects, as asked.
        EXPECT_EQ(step.plan, PLAN_CLEAN) << Tail(e.m_listener.m_log);
        EXPECT_THAT(e.m_listener.m_states.back().text, testing::HasSubstr("Please re-connect the USB-cable"));
        e.Link().Unplug();
        ASSERT_TRUE(e.Session().Await([&] {
            e.Link().NoticeUnplug();
            return e.Manager().GetState() == CFileManager::STATE_NOT_READY;
        }));
    }
    if (fault == FAULT_UNPLUG || advised() || e.Manager().GetState() == CFileManager::STATE_NOT_READY) {
        if (fault == FAULT_UNPLUG) {
            EXPECT_EQ(e.m_listener.m_states.back().text, "Instrument disconnected.");
        }
        e.Link().Replug();
        ASSERT_TRUE(e.Session().Start());
    } else if (fault == FAULT_DUPLICATED) {
        EXPECT_TRUE(m_fired.load()) << "the plan never reached the step";
        EXPECT_EQ(failures.size(), failuresBefore) << testing::PrintToString(failures);
        EXPECT_EQ(e.m_listener.m_states.back().text, "Ready");
    } else {
        ASSERT_GT(failures.size(), failuresBefore);
        const std::string& text = failures[failuresBefore];
        if (fault == FAULT_LOST || fault == FAULT_LATE)
            EXPECT_EQ(text, "Timeout: No reply from synth");
        else if (fault == FAULT_DAMAGED)
            EXPECT_THAT(text, testing::HasSubstr("CRC"));
        else if (fault == FAULT_CUT)
            EXPECT_EQ(text, "Buffer size error");
        else
            EXPECT_THAT(text, testing::AnyOf(testing::HasSubstr("failed"), testing::HasSubstr("could not")));
        EXPECT_TRUE(e.Manager().IsIdle()) << testing::PrintToString(failures);
    }
    // Never ready while the client would refuse the next request.
    EXPECT_EQ(client.GetState(), CFileTransfer::STATE_IDLE);
    EXPECT_THAT(HalfWritten(), IsEmpty());
    EXPECT_THAT(e.Session().Differences(), IsEmpty()) << Tail(e.m_listener.m_log);

    // The next plan runs as usual.
    ASSERT_EQ(e.Manager().Download(SDownloadTarget({program, 3, -1}),
                                   e.Collection({e.Local(program, wxS("Next"), 3000)}), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    EXPECT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    EXPECT_THAT(e.Session().Differences(), IsEmpty());
}

// Every fault at every step, over both links; the later blocks of a download are not
// acknowledged one by one, so only the cable can fail there. A listed file the instrument
// cannot describe, or whose dependencies it cannot give, stays in the list marked: a
// refusal there fails no plan.
std::vector<FaultParam> Cases()
{
    std::vector<FaultParam> cases;
    for (const char* link : {"loopback", "usb"})
        for (const SStep& step : kSteps)
            for (const EFault fault :
                 {FAULT_LOST, FAULT_LATE, FAULT_STATUS, FAULT_DAMAGED, FAULT_CUT, FAULT_DUPLICATED, FAULT_UNPLUG})
                if ((step.reply != CODE_ACK_FILE_WRITE || step.nth == 1 || fault == FAULT_UNPLUG) &&
                    (step.plan != PLAN_LISTING || step.reply == CODE_RPY_FILE_ITERATE || fault != FAULT_STATUS))
                    cases.emplace_back(link, step, fault);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PlanFaults, testing::ValuesIn(Cases()),
    [](const testing::TestParamInfo<FaultParam>& info) {
        std::string name = std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name + "_" +
                           FaultName(std::get<2>(info.param));
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Replies nobody asked for, arriving while the manager is idle: one of every kind the
// instrument has sent so far, as if it sent them again. They are dropped; the client stays
// ready, the manager reports nothing, and the next plan pairs every reply with its request.
TEST(StrayReplies, AreDroppedWhileIdle)
{
    CEndToEnd e{"loopback", "brallo3"};
    ASSERT_TRUE(e.Session().Start());
    const int program = e.Session().Find(wxS("Program"));
    ASSERT_GE(program, 0);
    ASSERT_EQ(e.Manager().Download(SDownloadTarget({program, 0, -1}), e.Collection({e.Local(program, wxS("A"), 100)}),
                                   ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle());
    const size_t statesBefore = e.m_listener.m_states.size();

    e.Link().Access([](Sim::CVirtualInstrument& instrument) {
        std::map<int32_t, Sim::Bytes> replies;
        for (const auto& entry : instrument.Log())
            if (entry.direction == Sim::CVirtualInstrument::TO_COMPUTER && entry.frame.size() >= 16 &&
                entry.frame[7] == kProtocolId)
                replies[entry.frame[15]] = entry.frame;
        for (const auto& [code, frame] : replies)
            instrument.SendRaw(frame);
    });
    PumpPending();
    EXPECT_EQ(e.Session().Client().GetState(), CFileTransfer::STATE_IDLE);
    EXPECT_EQ(e.m_listener.m_states.size(), statesBefore);

    ASSERT_EQ(e.Manager().Download(SDownloadTarget({program, 1, -1}), e.Collection({e.Local(program, wxS("B"), 3000)}),
                                   ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    EXPECT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    EXPECT_THAT(e.Session().Differences(), IsEmpty());
}

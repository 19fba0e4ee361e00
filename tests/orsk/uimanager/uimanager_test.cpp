// The display manager against the virtual instrument's display, over the loopback link:
// what the instrument shows is read on its side.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/port/timeouthandler.h"
#include "orsk/uimanager/icallback.h"
#include "orsk/uimanager/uimanager.h"
#include "sim/displayserver.h"
#include "tavik/protocol/ui/uimessages.h"
#include "tests/support/eventpump.h"
#include "tests/support/linkedinstrument.h"

using Orsk::UIManager::CUIManager;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

namespace {

// Every answer the manager passes on, as "info 0 1", "begin 0", "end 1".
class CAnswers : public Orsk::UIManager::ICallback {
public:
    // Only the number of entries is recorded. The entries themselves are not read, so the pointer
    // does not matter when the count is 0.
    void OnInfoDone(EStatus status, unsigned count, const Tavik::Protocol::UI::SDisplayEntry*) override
    {
        m_heard.push_back("info " + std::to_string(status) + " " + std::to_string(count));
    }
    void OnBeginDone(EStatus status) override { m_heard.push_back("begin " + std::to_string(status)); }
    void OnEndDone(EStatus status) override { m_heard.push_back("end " + std::to_string(status)); }

    std::vector<std::string> m_heard;
};

// Replaces the display list of the generic profile with a single display, which is why a
// successful query is heard as "info 0 1".
Sim::SInstrumentProfile WithDisplay(uint8_t width, uint8_t mode)
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
    profile.displays = {{width, mode, 0}};
    return profile;
}

// Joins a manager to a virtual instrument and lets tests compare both ends: m_answers holds what
// the manager told its listener, Display() what arrived at the instrument. Connect comes first in
// each test, and may be called again for a fresh link and manager.
class DisplayManager : public testing::Test {
protected:
    void Connect(Sim::SInstrumentProfile profile)
    {
        m_uiManager.reset(); // its client is registered on the port of the link about to go
        m_link = std::make_unique<Sorvel::Test::CLinkedInstrument>(std::move(profile));
        m_uiManager = std::make_unique<CUIManager>(&m_link->m_port);
        m_uiManager->SetListener(&m_answers);
        ASSERT_TRUE(m_link->Plug());
    }

    // Sends a request with an answer and waits for it; the answer heard.
    std::string Ask(Orsk::UIManager::ICommand::EResult (Orsk::UIManager::ICommand::*request)())
    {
        // The count is taken before the request, so an answer that arrives during the call itself
        // is noticed too.
        const size_t before = m_answers.m_heard.size();
        EXPECT_EQ((m_uiManager.get()->*request)(), Orsk::UIManager::ICommand::RESULT_DONE);
        if (!PumpUntil([&] { return m_answers.m_heard.size() > before; }))
            return "no answer";
        return m_answers.m_heard.back();
    }

    // A query and its answer: the texts and progress sent before it have reached the
    // display when it returns, frames keep their order on the link.
    void RoundTrip() { EXPECT_EQ(Ask(&Orsk::UIManager::ICommand::QueryInfo).substr(0, 6), "info 0"); }

    // Reads the instrument's side, so call RoundTrip or another answered request first; otherwise
    // a text may still be on its way.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const Sim::CDisplayServer::SText& text : Display().Texts())
            texts.push_back(text.text);
        return texts;
    }

    // Needs a Connect before it, as m_link is null until then.
    const Sim::CDisplayServer& Display() const { return *m_link->m_instrument.Display(); }

    CAnswers m_answers;
    std::unique_ptr<Sorvel::Test::CLinkedInstrument> m_link;
    // Declared after m_link and so destroyed before it, which keeps the port alive for as long as
    // the manager uses it.
    std::unique_ptr<CUIManager> m_uiManager;
};

struct STextCase {
    uint8_t width;
    uint8_t mode;
    const char* text;
    const char* shown;  // null: dropped
};

class DisplayTexts : public DisplayManager, public testing::WithParamInterface<STextCase> {};

TEST_P(DisplayTexts, FitTheDisplayOrAreDropped)
{
    const STextCase& c = GetParam();
    Connect(WithDisplay(c.width, c.mode));
    ASSERT_EQ(Ask(&Orsk::UIManager::ICommand::QueryInfo), "info 0 1");
    EXPECT_EQ(m_uiManager->GetWidth(), c.width);
    EXPECT_EQ(m_uiManager->GetMode(), c.mode);

    // A dropped text also returns RESULT_DONE, so only the instrument's side can tell whether it
    // was sent.
    EXPECT_EQ(m_uiManager->SetText(c.text), Orsk::UIManager::ICommand::RESULT_DONE);
    RoundTrip();
    if (c.shown)
        EXPECT_EQ(Shown(), std::vector<std::string>{c.shown});
    else
        EXPECT_TRUE(Shown().empty());
}

// "Synchronizing..." has 16 characters: it fits width 16 whole, is cut to its first 12 at width 12
// in mode 1, and is dropped at that width in mode 0. "Downloading..." has 14 and fits width 14
// exactly, but is dropped at width 12 even in mode 1, so not every text is shortened.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayTexts,
                         testing::Values(STextCase{12, 1, "Synchronizing...", "Synchronizin"},
                                         STextCase{12, 0, "Synchronizing...", nullptr},
                                         STextCase{16, 1, "Synchronizing...", "Synchronizing..."},
                                         STextCase{12, 1, "Downloading...", nullptr},
                                         STextCase{20, 2, "Downloading...", "Downloading..."},
                                         STextCase{14, 0, "Downloading...", "Downloading..."}),
                         [](const testing::TestParamInfo<STextCase>& info) {
                             // GoogleTest needs unique names, and width 12 with mode 1 occurs
                             // twice, so the index is added: Width12Mode1Case0 and
                             // Width12Mode1Case3.
                             return "Width" + std::to_string(info.param.width) + "Mode" +
                                    std::to_string(info.param.mode) + "Case" + std::to_string(info.index);
                         });

TEST_F(DisplayManager, DropsEveryTextBeforeTheDisplayIsKnown)
{
    Connect(WithDisplay(32, 2));
    // The text would fit 32 columns; it is dropped because no info has been received yet. The
    // query below follows it on the link, so a text that had been sent would be shown by then, and
    // it also proves that the text is not sent later.
    EXPECT_EQ(m_uiManager->SetText("Downloading..."), Orsk::UIManager::ICommand::RESULT_DONE);
    ASSERT_EQ(Ask(&Orsk::UIManager::ICommand::QueryInfo), "info 0 1");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(DisplayManager, SendsOnlyChangedProgressUntilReset)
{
    Connect(WithDisplay(32, 2));
    ASSERT_EQ(Ask(&Orsk::UIManager::ICommand::QueryInfo), "info 0 1");
    EXPECT_EQ(m_uiManager->SetProgress(40), Orsk::UIManager::ICommand::RESULT_DONE);
    EXPECT_EQ(m_uiManager->SetProgress(40), Orsk::UIManager::ICommand::RESULT_DONE);
    EXPECT_EQ(m_uiManager->SetProgress(41), Orsk::UIManager::ICommand::RESULT_DONE);
    // Forgets the last value sent, so the repeated 41 goes out again. Of the four calls only the
    // second, the repeated 40, is held back.
    m_uiManager->ResetProgress();
    EXPECT_EQ(m_uiManager->SetProgress(41), Orsk::UIManager::ICommand::RESULT_DONE);
    RoundTrip();
    std::vector<int> shown;
    for (const Sim::CDisplayServer::SProgress& progress : Display().Progress())
        shown.push_back(progress.percent);
    EXPECT_EQ(shown, (std::vector<int>{40, 41, 41}));
}

TEST_F(DisplayManager, ShutdownWithoutAnOpenBracketSendsNothing)
{
    Connect(WithDisplay(32, 2));
    EXPECT_EQ(m_uiManager->Shutdown(), Orsk::UIManager::ICommand::RESULT_DONE);
    ASSERT_EQ(Ask(&Orsk::UIManager::ICommand::Begin), "begin 0");
    ASSERT_EQ(Ask(&Orsk::UIManager::ICommand::End), "end 0") << "a later end is still answered";
    // One period for the one Begin and End pair: the earlier Shutdown left no trace on the
    // display.
    EXPECT_EQ(Display().Periods(), 1);
}

TEST_F(DisplayManager, ShutdownClosesNestedBracketsWithOneUnansweredEnd)
{
    Connect(WithDisplay(32, 2));
    ASSERT_EQ(Ask(&Orsk::UIManager::ICommand::Begin), "begin 0");
    ASSERT_EQ(Ask(&Orsk::UIManager::ICommand::Begin), "begin 1") << "the instrument does not nest periods";
    EXPECT_EQ(m_uiManager->GetNesting(), 2);

    EXPECT_EQ(m_uiManager->Shutdown(), Orsk::UIManager::ICommand::RESULT_DONE);
    // Shutdown takes one level off the count, from 2 to 1, although the instrument's only period
    // is closed.
    EXPECT_EQ(m_uiManager->GetNesting(), 1);
    // The listener is not told of this end, so the wait has to watch the instrument instead.
    ASSERT_TRUE(PumpUntil([&] { return !Display().IsPeriodOpen(); }));
    PumpPending();
    EXPECT_EQ(m_answers.m_heard, (std::vector<std::string>{"begin 0", "begin 1"}));
    EXPECT_EQ(m_uiManager->End(), Orsk::UIManager::ICommand::RESULT_DONE) << "the client is idle again";
}

TEST_F(DisplayManager, AnInfoWithoutDisplaysKeepsTheSizeAndIsPassedOn)
{
    Sim::SInstrumentProfile profile = WithDisplay(20, 1);
    Connect(profile);
    ASSERT_EQ(Ask(&Orsk::UIManager::ICommand::QueryInfo), "info 0 1");
    // Makes the display answer the info query with status 1. The size from the first answer must
    // survive this.
    m_link->m_instrument.Display()->AnswerStatus(Tavik::Protocol::UI::CODE_QRY_INFO, 1);
    EXPECT_EQ(Ask(&Orsk::UIManager::ICommand::QueryInfo), "info 1 0");
    EXPECT_EQ(m_uiManager->GetWidth(), 20);
    EXPECT_EQ(m_uiManager->GetMode(), 1);

    profile.displays.clear();
    // Connecting again builds a new manager, so the width of 0 below is not a leftover of the
    // earlier 20.
    Connect(profile);
    EXPECT_EQ(Ask(&Orsk::UIManager::ICommand::QueryInfo), "info 0 0");
    EXPECT_EQ(m_uiManager->GetWidth(), 0);
    EXPECT_EQ(m_uiManager->SetText("x"), Orsk::UIManager::ICommand::RESULT_DONE) << "dropped: nothing fits";
}

// A display that stops answering: the request ends for the listener as a failure, so that
// a queue waiting for it goes on; the client refuses everything afterwards.
TEST_F(DisplayManager, ARequestWithoutAnAnswerEndsAsAFailure)
{
    using Request = Orsk::UIManager::ICommand::EResult (Orsk::UIManager::ICommand::*)();
    const std::vector<std::pair<Request, std::string>> cases = {
        {&Orsk::UIManager::ICommand::QueryInfo, "info 1 0"}, {&Orsk::UIManager::ICommand::Begin, "begin 1"}, {&Orsk::UIManager::ICommand::End, "end 1"}};
    for (const auto& [request, heard] : cases) {
        SCOPED_TRACE(heard);
        // A client that has missed an answer refuses further requests, so each case needs a new
        // connection.
        Connect(WithDisplay(32, 2));
        m_link->m_instrument.DropNextReply();
        // The listener belongs to the fixture and still holds the answer of the previous case.
        m_answers.m_heard.clear();
        ASSERT_EQ((m_uiManager.get()->*request)(), Orsk::UIManager::ICommand::RESULT_DONE);
        PumpPending();
        EXPECT_TRUE(m_answers.m_heard.empty());
        // Fires the reply timer by hand, so the test need not wait for it to run out. Until then
        // the listener has heard nothing.
        m_uiManager->GetReplyTimer().Notify();
        EXPECT_EQ(m_answers.m_heard, std::vector<std::string>{heard});
        EXPECT_EQ(m_uiManager->Begin(), Orsk::UIManager::ICommand::RESULT_REFUSED);
        EXPECT_EQ(m_uiManager->QueryInfo(), Orsk::UIManager::ICommand::RESULT_REFUSED);
    }
}

} // namespace

// What the session lets go of while one of its boxes is up (a report handed on, a question
// asked directly) stays whole until the last such call has returned and the event loop has
// run once more: the code below the box goes on with it once the box is answered.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "orsk/prompt/iprompt.h"
#include "orsk/protocolmanager/keepalive.h"
#include "orsk/protocolmanager/keptprompt.h"
#include "tests/support/eventpump.h"

namespace {

using Orsk::ProtocolManager::CKeepAlive;
using Orsk::ProtocolManager::CKeptPrompt;

// Counts its deletions.
class CWatched {
public:
    explicit CWatched(int& deleted) : m_deleted(deleted) {}
    ~CWatched() { ++m_deleted; }
    CWatched(const CWatched&) = delete;
    CWatched& operator=(const CWatched&) = delete;

private:
    int& m_deleted;
};

// A box during which the instrument goes: what it runs while up, then the answer.
class CUnplugPrompt : public Orsk::Prompt::IPrompt {
public:
    explicit CUnplugPrompt(std::function<void()> whileUp) : m_whileUp(std::move(whileUp)) {}
    Orsk::Prompt::EAnswer ShowMessage(const Orsk::Prompt::SMessage&) override
    {
        m_whileUp();
        return Orsk::Prompt::ANSWER_YES;
    }
    bool ChooseFiles(const Orsk::Prompt::SFileChoice&, wxArrayString&) override
    {
        m_whileUp();
        return true;
    }
    bool ChooseFolder(const Orsk::Prompt::SFolderChoice&, wxString&) override
    {
        m_whileUp();
        return true;
    }

private:
    std::function<void()> m_whileUp;
};

} // namespace

TEST(KeepAlive, WithoutACallWhatIsReleasedGoesAtOnce)
{
    CKeepAlive keepAlive;
    int deleted = 0;
    keepAlive.Release(std::make_shared<CWatched>(deleted));
    EXPECT_EQ(deleted, 1);
}

// Nested calls, and a call that starts again before the event loop has run: what was released
// goes only once no call stands and the loop has run since.
TEST(KeepAlive, WhatIsReleasedDuringCallsWaitsForTheLastOneAndTheEventLoop)
{
    CKeepAlive keepAlive;
    int deleted = 0;
    {
        const CKeepAlive::CCall outer(keepAlive);
        {
            const CKeepAlive::CCall inner(keepAlive);
            keepAlive.Release(std::make_shared<CWatched>(deleted));
        }
        Sorvel::Test::Drain();
        EXPECT_EQ(deleted, 0) << "the outer call still stands";
    }
    EXPECT_EQ(deleted, 0) << "the caller below the outer call has not returned";
    {
        const CKeepAlive::CCall again(keepAlive);
        Sorvel::Test::Drain();
        EXPECT_EQ(deleted, 0) << "a call stands again";
    }
    Sorvel::Test::Drain();
    EXPECT_EQ(deleted, 1);
}

// Each kind of question the session asks directly: the instrument goes while it is up, and
// what went with it is still whole when the question returns to its caller.
TEST(KeepAlive, AQuestionKeepsWhatGoesWhileItIsUp)
{
    const std::function<void(Orsk::Prompt::IPrompt&)> questions[] = {
        [](Orsk::Prompt::IPrompt& prompt) { prompt.ShowMessage(Orsk::Prompt::SMessage()); },
        [](Orsk::Prompt::IPrompt& prompt) {
            wxArrayString paths;
            prompt.ChooseFiles(Orsk::Prompt::SFileChoice(), paths);
        },
        [](Orsk::Prompt::IPrompt& prompt) {
            wxString path;
            prompt.ChooseFolder(Orsk::Prompt::SFolderChoice(), path);
        },
    };
    for (const auto& ask : questions) {
        CKeepAlive keepAlive;
        int deleted = 0;
        auto session = std::make_shared<CWatched>(deleted);
        CUnplugPrompt window([&] { keepAlive.Release(std::move(session)); });
        CKeptPrompt prompt(window, keepAlive);
        ask(prompt);
        EXPECT_EQ(deleted, 0);
        Sorvel::Test::Drain();
        EXPECT_EQ(deleted, 1);
    }
}

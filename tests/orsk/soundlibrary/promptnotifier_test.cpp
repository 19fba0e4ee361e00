/*
 * Runs a notifier against a fake prompt and checks where, when and in what order the message boxes
 * appear. Messages handed over from a worker thread must wait until the GUI thread's event loop is
 * pumped, and then open one box at a time. The prompt records an open and a close event around a
 * nested pump, so an overlap would show up in the order of the events.
 */
#include <gtest/gtest.h>
#include <thread>
#include <wx/thread.h>

#include "orsk/prompt/iprompt.h"
#include "orsk/soundlibrary/promptnotifier.h"
#include "tests/support/eventpump.h"

using namespace Orsk::Prompt;
using Orsk::SoundLibrary::CPromptNotifier;

namespace {

// A prompt whose boxes run the event loop while they are open, as modal boxes do, and that
// notes when each box opens and closes.
class CModalPrompt : public IPrompt {
public:
    EAnswer ShowMessage(const SMessage& message) override
    {
        m_events.push_back("open " + message.text.ToStdString());
        // Once one box has opened off the main thread the flag stays false, whatever thread later
        // boxes use.
        m_onGuiThread = m_onGuiThread && wxThread::IsMain();
        // Pumping while the box is open gives a waiting message the chance to open inside it. With
        // "a" and "b" queued, "open b" would then come before "close a".
        Sorvel::Test::PumpPending();
        m_events.push_back("close " + message.text.ToStdString());
        return ANSWER_OK;
    }
    bool ChooseFiles(const SFileChoice&, wxArrayString&) override { return false; }
    bool ChooseFolder(const SFolderChoice&, wxString&) override { return false; }

    std::vector<std::string> m_events;
    bool m_onGuiThread = true;
};

SMessage Message(const char* text)
{
    SMessage message;
    message.text = text;
    message.caption = "XML parsing error";
    return message;
}

TEST(PromptNotifier, ShowsMessagesFromAnyThreadOnTheGuiThreadOneAfterTheOther)
{
    CModalPrompt prompt;
    CPromptNotifier notifier(prompt);
    std::thread worker([&] {
        notifier.Notify({Message("a"), Message("b")});
        notifier.Notify({Message("c")});
    });
    worker.join();
    EXPECT_TRUE(prompt.m_events.empty());  // nothing shown off the GUI thread's loop
    ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return prompt.m_events.size() == 6; }));
    EXPECT_EQ(prompt.m_events, (std::vector<std::string>{"open a", "close a", "open b", "close b",
                                                         "open c", "close c"}));
    EXPECT_TRUE(prompt.m_onGuiThread);
}

TEST(PromptNotifier, DropsWhatIsStillWaitingWhenItGoes)
{
    CModalPrompt prompt;
    {
        CPromptNotifier notifier(prompt);
        // Nothing pumps the loop before the notifier's scope ends, so the message is still waiting
        // when the destructor runs.
        notifier.Notify({Message("a")});
    }
    Sorvel::Test::PumpPending();
    EXPECT_TRUE(prompt.m_events.empty());
}

} // namespace

/*
 * Checks that a scope guard opens an event gate once and closes it once, however its scope is
 * left. A counting gate stands in for the real one and writes "+" for each opening and "-" for
 * each closing. Each case runs on a gate of its own, and then both the trace and the final count
 * are compared.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/feature/eventsletthrough.h"

using Orsk::FileManager::Feature::CEventsLetThrough;
using Orsk::FileManager::Feature::IEventGate;

namespace {

// Counts as the backup does, which may let events through from two places at once: a close
// without its own open would leave the count below zero and the next dialog's events
// unguarded.
class CCountingGate : public IEventGate {
public:
    void LetEventsThrough(bool on) override
    {
        m_open += on ? 1 : -1;
        m_trace += on ? "+" : "-";
    }

    int m_open = 0;
    // The count alone would also end at 0 if the guard never opened the gate; the trace tells "+-"
    // from nothing at all.
    std::string m_trace;
};

} // namespace

TEST(EventsLetThrough, EveryWayOutOfAScopeClosesWhatTheGuardOpenedOnce)
{
    struct SCase {
        const char* what;
        std::function<void(CCountingGate&)> run;
        std::string trace;
    };
    const SCase cases[] = {
        {"the scope ends", [](CCountingGate& gate) { CEventsLetThrough events(gate); }, "+-"},
        {"ended early, then the scope ends",
         [](CCountingGate& gate) {
             CEventsLetThrough events(gate);
             events.End();
             EXPECT_EQ(gate.m_open, 0) << "closed before the scope ends";
             // Neither this second End nor the destructor may close again: the trace would read
             // "+--" and the count would be -1.
             events.End();
         },
         "+-"},
        {"an early return",
         [](CCountingGate& gate) {
             const auto dialog = [&](bool declined) {
                 CEventsLetThrough events(gate);
                 if (declined)
                     return;
                 ADD_FAILURE() << "not reached";
             };
             dialog(true);
         },
         "+-"},
        {"a throw",
         [](CCountingGate& gate) {
             try {
                 CEventsLetThrough events(gate);
                 throw std::runtime_error("archive unreadable");
             } catch (const std::runtime_error&) {
                 // The guard is destroyed while the stack unwinds, before this handler's body
                 // runs, so the gate is already closed here.
                 EXPECT_EQ(gate.m_open, 0);
             }
         },
         "+-"},
        {"a dialog inside archive work",
         [](CCountingGate& gate) {
             CEventsLetThrough work(gate);
             {
                 CEventsLetThrough dialog(gate);
             }
             EXPECT_EQ(gate.m_open, 1) << "the outer work still lets events through";
         },
         "++--"},
    };
    for (const SCase& c : cases) {
        CCountingGate gate;
        c.run(gate);
        EXPECT_EQ(gate.m_trace, c.trace) << c.what;
        EXPECT_EQ(gate.m_open, 0) << c.what;
    }
}

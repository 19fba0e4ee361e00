// The program itself, started where it must end before its window opens: it runs without a
// display here, so that a start that went on would fail at the toolkit instead.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/support/shellcommand.h"

namespace {

TEST(ProgramStart, HelpAndRefusalsEndBeforeTheToolkitStarts)
{
    struct SCase {
        const char* variable;   // the virtual instrument asked for
        const char* arguments;
        const char* stream;     // what is kept of the output: "2>/dev/null" keeps standard output
        int status;
        std::vector<const char*> printed;
    } cases[] = {
        {"", "--help", "2>/dev/null", 0, {"Usage: sorvel [-h] [--version] [-a] [-g] [-r] [-m] [-x]", "--expert"}},
        {"brallo4", "-h", "2>/dev/null", 0, {"Usage: sorvel"}},
        {"", "-a --zap", ">/dev/null", 2, {"Unknown long option 'zap'", "Usage: sorvel"}},
        // A mistyped model is named, with every model key and product id that would do.
        {"brallo5", "", ">/dev/null", 1,
         {"SORVEL_VIRTUAL_INSTRUMENT is \"brallo5\", which names no virtual instrument", "  generic (99), ",
          "brallo4 (46)", "tolva3 (58)", "or a product id from 0 to 65535"}},
        {"70000", "-x", ">/dev/null", 1, {"\"70000\""}},
        // A start that would open the window says in one line that it needs a display.
        {"", "", ">/dev/null", 1,
         {"Sorvel needs a display to show its window: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"}},
        {"brallo4", "-a", ">/dev/null", 1, {"Sorvel needs a display"}},
    };
    for (const SCase& c : cases) {
        const std::string command = std::string("{ env -u DISPLAY -u WAYLAND_DISPLAY SORVEL_VIRTUAL_INSTRUMENT='") +
                                    c.variable + "' " + SORVEL_PROGRAM + " " + c.arguments + " " + c.stream + "; }";
        const Sorvel::Test::SShellRun run = Sorvel::Test::RunShell(command);
        ASSERT_TRUE(WIFEXITED(run.status)) << command;
        EXPECT_EQ(WEXITSTATUS(run.status), c.status) << command << "\n" << run.output;
        for (const char* text : c.printed)
            EXPECT_NE(run.output.find(text), std::string::npos) << command << ": no \"" << text << "\" in\n" << run.output;
    }
}

// A display named but not answering (a closed session, a forwarding that went) gets the same
// one line, naming it, rather than the toolkit's trap.
TEST(ProgramStart, ADisplayThatDoesNotAnswerIsNamed)
{
    const std::string command =
        std::string("{ env -u WAYLAND_DISPLAY DISPLAY=:4093 SORVEL_VIRTUAL_INSTRUMENT= ") + SORVEL_PROGRAM + " >/dev/null; }";
    const Sorvel::Test::SShellRun run = Sorvel::Test::RunShell(command);
    ASSERT_TRUE(WIFEXITED(run.status)) << command << "\n" << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
    EXPECT_EQ(run.output, "Sorvel needs a display to show its window: the display \":4093\" does not answer.\n");
}

} // namespace

/*
 * Runs ParseCommandLine over tables of arguments and checks its three outputs: the result code,
 * the options and the text. Parse puts a program path in front, as a real start has one, and
 * Joined turns the arguments into the label that failures print. A normal start leaves the text
 * empty, while help, version and errors fill it.
 */
#include <vector>

#include <gtest/gtest.h>

#include "src/commandline/commandline.h"
#include "src/commandline/programversion.h"

namespace {

struct SParsed {
    ECommandLine result;
    SStartupOptions options;
    wxString text;
};

wxString Joined(const std::vector<wxString>& arguments)
{
    wxString text;
    for (const wxString& argument : arguments)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

// The result starts as COMMAND_LINE_START and the options at their defaults, so flags that no
// argument touches keep what SStartupOptions gives them.
SParsed Parse(std::vector<wxString> arguments)
{
    arguments.insert(arguments.begin(), "/usr/bin/sorvel");
    SParsed parsed{COMMAND_LINE_START, {}, {}};
    parsed.result = ParseCommandLine(arguments, parsed.options, parsed.text);
    return parsed;
}

TEST(CommandLine, SwitchesSetTheirFlagsAndTheTitle)
{
    // The title lists the marks in the fixed order a, g, r, m. Expert mode stands for the first
    // three, so -x with -m gives [-agrm], while -x alone leaves multiple off.
    struct SCase {
        std::vector<wxString> arguments;
        bool all, generic, rate, multiple;
        const char* title;
    } cases[] = {
        {{}, false, false, false, false, "Sorvel"},
        {{"-a"}, true, false, false, false, "Sorvel [-a]"},
        {{"--all"}, true, false, false, false, "Sorvel [-a]"},
        {{"-g"}, false, true, false, false, "Sorvel [-g]"},
        {{"-r"}, false, false, true, false, "Sorvel [-r]"},
        {{"--rate"}, false, false, true, false, "Sorvel [-r]"},
        {{"-m"}, false, false, false, true, "Sorvel [-m]"},
        {{"-x"}, true, true, true, false, "Sorvel [-agr]"},
        {{"--expert"}, true, true, true, false, "Sorvel [-agr]"},
        {{"-a", "-r"}, true, false, true, false, "Sorvel [-ar]"},
        {{"--generic", "--multiple"}, false, true, false, true, "Sorvel [-gm]"},
        {{"-x", "-m"}, true, true, true, true, "Sorvel [-agrm]"},
        // Input files are taken and do nothing; so is text outside ASCII.
        {{"bank.upno"}, false, false, false, false, "Sorvel"},
        {{"-g", "bank.upno", "Grand-\u00e9t\u00e9.usp"}, false, true, false, false, "Sorvel [-g]"},
        // After "--" everything is a file, also what looks like an option.
        {{"--", "-z"}, false, false, false, false, "Sorvel"},
    };
    for (const SCase& c : cases) {
        const SParsed parsed = Parse(c.arguments);
        const wxString what = Joined(c.arguments);
        ASSERT_EQ(parsed.result, COMMAND_LINE_START) << what << ": " << parsed.text;
        EXPECT_EQ(parsed.text, "") << what;
        EXPECT_EQ(parsed.options.all, c.all) << what;
        EXPECT_EQ(parsed.options.generic, c.generic) << what;
        EXPECT_EQ(parsed.options.rate, c.rate) << what;
        EXPECT_EQ(parsed.options.multiple, c.multiple) << what;
        EXPECT_EQ(MakeWindowTitle("Sorvel", parsed.options), c.title) << what;
    }
}

// Help prints the usage; an option the program does not know, or a value given to a
// switch, is an error that names it, followed by the usage: the program does not start.
TEST(CommandLine, HelpAndUnknownOptionsEndWithTheUsage)
{
    // Help is given even when a switch and a file surround it. A misspelt option such as --alll is
    // refused, not taken for --all.
    struct SCase {
        std::vector<wxString> arguments;
        ECommandLine result;
        const char* error;  // the start of the text before the usage
    } cases[] = {
        {{"-h"}, COMMAND_LINE_HELP, ""},
        {{"--help"}, COMMAND_LINE_HELP, ""},
        {{"-a", "--help", "bank.upno"}, COMMAND_LINE_HELP, ""},
        {{"-z"}, COMMAND_LINE_ERROR, "Unknown option 'z'"},
        {{"--zap"}, COMMAND_LINE_ERROR, "Unknown long option 'zap'"},
        {{"-x", "--alll"}, COMMAND_LINE_ERROR, "Unknown long option 'alll'"},
        {{"--all=yes"}, COMMAND_LINE_ERROR, "Unexpected characters following option 'all'"},
    };
    for (const SCase& c : cases) {
        const SParsed parsed = Parse(c.arguments);
        const wxString what = Joined(c.arguments);
        EXPECT_EQ(parsed.result, c.result) << what;
        EXPECT_TRUE(parsed.text.StartsWith(c.error)) << what << ": " << parsed.text;
        const size_t usage = parsed.text.find("Usage: sorvel ");
        ASSERT_NE(usage, wxString::npos) << what << ": " << parsed.text;
        // For help the usage is the whole text and begins at position 0; for an error the message
        // comes first, so the usage must begin later. Comparing the two conditions checks both
        // directions in one line.
        EXPECT_EQ(usage == 0, c.result == COMMAND_LINE_HELP) << what << ": " << parsed.text;
        for (const char* option : {"--help", "--version", "--all", "--generic", "--rate", "--multiple", "--expert",
                                   "SORVEL_VIRTUAL_INSTRUMENT"})
            EXPECT_NE(parsed.text.find(option), wxString::npos) << what << ": no " << option;
        // Files are taken but nothing opens them: the usage does not offer what does nothing.
        EXPECT_EQ(parsed.text.find("input file"), wxString::npos) << what << ": " << parsed.text;
    }
}

TEST(CommandLine, VersionPrintsTheBuildsVersionAndEnds)
{
    // The first list names its type because the loop deduces the element type from it; the second,
    // a bare braced list, gives nothing to deduce from. It also shows that --version ends the
    // start whatever stands around it.
    for (const std::vector<wxString>& arguments : {std::vector<wxString>{"--version"}, {"-a", "--version", "x.upno"}}) {
        const SParsed parsed = Parse(arguments);
        EXPECT_EQ(parsed.result, COMMAND_LINE_VERSION) << Joined(arguments);
        EXPECT_EQ(parsed.text, "Sorvel " + ProgramVersion() + "\n") << Joined(arguments);
    }
    // The pattern asks for at least two dots, as in 9.14.3, and does not check that the parts are
    // numbers.
    EXPECT_TRUE(ProgramVersion().Matches("*.*.*")) << ProgramVersion();
}

} // namespace

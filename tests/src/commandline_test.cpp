/*
 * Checks the flags and the window title that command-line switches lead to. Each row's arguments
 * go through Parse, which adds the program name and passes count and array to ParseCommandLine,
 * and the resulting options then go to MakeWindowTitle.
 */
#include <vector>

#include <gtest/gtest.h>

#include "src/startupoptions.h"

namespace {

SStartupOptions Parse(std::vector<wxString> arguments)
{
    arguments.insert(arguments.begin(), "sorvel");
    SStartupOptions options;
    ParseCommandLine(static_cast<int>(arguments.size()), arguments.data(), options);
    return options;
}

TEST(CommandLine, SwitchesSetTheirFlagsAndTheTitle)
{
    // -x and --expert must give the same flags as -a, -g and -r together and leave multiple off,
    // which is why -x with -m is a row of its own.
    struct SCase {
        std::vector<wxString> arguments;
        bool all, generic, rate, multiple;
        const char* title;
    } cases[] = {
        {{}, false, false, false, false, "Sorvel"},
        {{"-x"}, true, true, true, false, "Sorvel [-agr]"},
        {{"--expert"}, true, true, true, false, "Sorvel [-agr]"},
        {{"-m"}, false, false, false, true, "Sorvel [-m]"},
        {{"-a", "-r"}, true, false, true, false, "Sorvel [-ar]"},
        {{"--generic", "--multiple"}, false, true, false, true, "Sorvel [-gm]"},
        {{"-x", "-m"}, true, true, true, true, "Sorvel [-agrm]"},
        // File parameters are taken and do nothing; so is text outside ASCII.
        {{"bank.upno", "Grand-\u00e9t\u00e9.usp"}, false, false, false, false, "Sorvel"},
    };
    for (const SCase& c : cases) {
        const SStartupOptions options = Parse(c.arguments);
        // Rows are labelled by their expected title, so two rows with the same title look alike in
        // a failure.
        const wxString what = c.title;
        EXPECT_EQ(options.all, c.all) << what;
        EXPECT_EQ(options.generic, c.generic) << what;
        EXPECT_EQ(options.rate, c.rate) << what;
        EXPECT_EQ(options.multiple, c.multiple) << what;
        EXPECT_EQ(MakeWindowTitle("Sorvel", options), c.title);
    }
}

} // namespace

/*
 * Turns the command line into startup options and makes the window title that shows them. The
 * arguments are copied to ASCII and given to the wx parser as a C-style array; the switches it
 * finds set the options and the letters in switchMarks, which MakeWindowTitle appends to the
 * program's name.
 */
#include <vector>

#include <wx/cmdline.h>

#include "src/startupoptions.h"

namespace {

// The parser gets every argument as plain ASCII; anything else becomes "_".
std::string ToAscii(const wxString& text)
{
    std::string ascii;
    ascii.reserve(text.length());
    for (wxUniChar c : text)
        ascii += c.IsAscii() ? static_cast<char>(c.GetValue()) : '_';
    return ascii;
}

} // namespace

void ParseCommandLine(int argc, const wxString* argv, SStartupOptions& options)
{
    static const wxCmdLineEntryDesc kDescription[] = {
        {wxCMD_LINE_SWITCH, "a", "all", "show all partitions (even hidden / native / etc)", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "g", "generic", "enable generic product support", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "r", "rate", "enable transfer rate estimates", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "m", "multiple", "enable multiple device selector (warning: experimental)", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "x", "expert", "enable eXpert mode (-agr) (1337)", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_PARAM, nullptr, nullptr, "input file", wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    std::vector<std::string> ascii;
    for (int i = 0; i < argc; ++i)
        ascii.push_back(ToAscii(argv[i]));
    // Collected only once the strings are all in place: a growing vector moves them, and pointers
    // taken earlier would dangle.
    std::vector<char*> pointers;
    for (std::string& argument : ascii)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    wxCmdLineParser parser(kDescription, argc, pointers.data());
    parser.Parse(true);

    // Expert implies all, generic and rate but not multiple: -x alone gives the marks "agr", and
    // -x with -m gives "agrm".
    const bool expert = parser.Found("x");
    options.all = expert || parser.Found("a");
    options.generic = expert || parser.Found("g");
    options.rate = expert || parser.Found("r");
    options.multiple = parser.Found("m");
    options.switchMarks = wxString::Format("%s%s%s%s", options.all ? "a" : "", options.generic ? "g" : "",
                                           options.rate ? "r" : "", options.multiple ? "m" : "");
}

wxString MakeWindowTitle(const wxString& appName, const SStartupOptions& options)
{
    wxString title = appName;
    // Marks "agr" add " [-agr]"; without marks the title is the bare name.
    if (!options.switchMarks.empty())
        title += wxString::Format(" [-%s]", options.switchMarks);
    return title;
}

/*
 * Parses the arguments and tells the caller by the return value whether to start or to end with
 * help, the version or an error. What the parser prints is captured into the text handed back, so
 * nothing is shown here. The options are written only on the way to COMMAND_LINE_START; every
 * other result leaves them as they came in. MakeWindowTitle later shows the switches that were
 * set.
 */
#include "src/commandline/commandline.h"

#include <string>

#include <wx/cmdline.h>
#include <wx/msgout.h>

#include "src/commandline/programversion.h"
#include "src/commandline/virtualinstrumentvariable.h"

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

// Takes what the parser prints while it is installed, so that the caller decides where the
// text goes, also before the toolkit runs.
class CCapturedOutput : public wxMessageOutput {
public:
    // Set returns the output that was installed before; the destructor puts it back, so captures
    // must end in the reverse order of their start.
    CCapturedOutput() : m_previous(wxMessageOutput::Set(this)) {}
    ~CCapturedOutput() override { wxMessageOutput::Set(m_previous); }
    // A copy would restore the previous output a second time when it is destroyed.
    CCapturedOutput(const CCapturedOutput&) = delete;
    CCapturedOutput& operator=(const CCapturedOutput&) = delete;

    void Output(const wxString& text) override { m_text += text; }
    const wxString& Text() const { return m_text; }

private:
    wxMessageOutput* m_previous;
    wxString m_text;
};

} // namespace

ECommandLine ParseCommandLine(const std::vector<wxString>& arguments, SStartupOptions& options, wxString& text)
{
    static const wxString kEnvironment =
        wxString::Format("Set %s to a model key or a product id to run against a virtual instrument.",
                         Sorvel::kVirtualInstrumentVariable);
    static const wxCmdLineEntryDesc kDescription[] = {
        {wxCMD_LINE_SWITCH, "h", "help", "show this help and end", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, nullptr, "version", "show the version and end", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "a", "all", "show all partitions (even hidden / native / etc)", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "g", "generic", "enable generic product support", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "r", "rate", "enable transfer rate estimates", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "m", "multiple", "enable multiple device selector (warning: experimental)", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "x", "expert", "enable eXpert mode (-agr) (1337)", wxCMD_LINE_VAL_NONE, 0},
        // Files given by a file manager's "Open With" must not stop the start, but the program
        // opens none, so the usage does not offer them.
        {wxCMD_LINE_PARAM, nullptr, nullptr, "input file", wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE | wxCMD_LINE_HIDDEN},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    std::vector<std::string> ascii;
    for (const wxString& argument : arguments)
        ascii.push_back(ToAscii(argument));
    // A second loop, because adding to the vector of strings can move them and leave earlier
    // pointers dangling.
    std::vector<char*> pointers;
    for (std::string& argument : ascii)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    // The parser takes the first entry for the program's name and reads switches from the second
    // on.
    wxCmdLineParser parser(kDescription, static_cast<int>(ascii.size()), pointers.data());
    parser.AddUsageText(kEnvironment);
    int result = 0;
    {
        // The block ends the capture right after parsing; the text is copied out before the object
        // goes.
        CCapturedOutput errors;
        // False keeps the usage out of the captured text, since it is appended below and would
        // otherwise appear twice after an error.
        result = parser.Parse(false);
        text = errors.Text();
    }
    if (result != 0) {
        // Separates an error message from the usage; with help the text is empty and gets no
        // leading blank line.
        if (!text.empty() && !text.EndsWith("\n"))
            text += "\n";
        text += parser.GetUsageString();
        // Parse returns a negative number when help was asked for and a positive one for a syntax
        // error.
        return result < 0 ? COMMAND_LINE_HELP : COMMAND_LINE_ERROR;
    }

    // Comes after the result check, so a wrong switch or -h takes precedence over --version.
    if (parser.Found("version")) {
        text = "Sorvel " + ProgramVersion() + "\n";
        return COMMAND_LINE_VERSION;
    }
    const bool expert = parser.Found("x");
    options.all = expert || parser.Found("a");
    options.generic = expert || parser.Found("g");
    options.rate = expert || parser.Found("r");
    options.multiple = parser.Found("m");
    // The letters come in this fixed order, not as typed: -m -a gives "am".
    options.switchMarks = wxString::Format("%s%s%s%s", options.all ? "a" : "", options.generic ? "g" : "",
                                           options.rate ? "r" : "", options.multiple ? "m" : "");
    return COMMAND_LINE_START;
}

wxString MakeWindowTitle(const wxString& appName, const SStartupOptions& options)
{
    wxString title = appName;
    // Without marks the title stays the plain name, with no empty brackets.
    if (!options.switchMarks.empty())
        title += wxString::Format(" [-%s]", options.switchMarks);
    return title;
}

/*
 * Words the outcome of a conversion and turns the user's answer into a return code for the caller.
 * Both outcome functions for finished conversions go through ShowResultBox, which builds the text
 * of the counts and picks the buttons. When the user asks for the log, one writes a report from
 * the entries and the other opens a report that already exists. Failures go through ShowError
 * instead.
 */
#include "programconverter/service/resultbox.h"

#include <algorithm>

#include "orsk/prompt/ilauncher.h"
#include "orsk/prompt/iprompt.h"
#include "programconverter/report/conversionreport.h"
#include "programconverter/service/conversionresult.h"

namespace programConverter {

using Orsk::Prompt::EAnswer;
using Orsk::Prompt::SMessage;

namespace {

const char* Plural(size_t count) { return count == 1 ? "" : "s"; }

void ShowError(Orsk::Prompt::IPrompt& prompt, const wxString& text, const wxString& caption)
{
    SMessage message;
    message.text = text;
    message.caption = caption;
    message.buttons = Orsk::Prompt::BUTTONS_OK;
    message.icon = Orsk::Prompt::ICON_ERROR;
    prompt.ShowMessage(message);
}

} // namespace

void ShowConversionError(Orsk::Prompt::IPrompt& prompt, int result, const wxString& detail)
{
    wxString text;
    switch (result) {
    case RESULT_CONVERSION_FAILED: text = "Conversion failed"; break;
    case RESULT_VERSION_NOT_SUPPORTED: text = "The program version is not supported"; break;
    case RESULT_CORRUPTED: text = "The program is corrupted"; break;
    case RESULT_UNKNOWN_FILETYPE: text = "Unknown filetype"; break;
    // RESULT_FAILED has no case of its own, so it ends here and shows the detail when there is
    // one.
    default: text = detail.empty() ? wxString("Unknown error") : detail; break;
    }
    ShowError(prompt, text, "Conversion Error");
}

int ShowConversionResult(Orsk::Prompt::IPrompt& prompt, Orsk::Prompt::ILauncher& launcher,
                         const wxString& itemNoun, std::vector<SReportEntry>& entries, int result)
{
    if (result == RESULT_FAILED) {
        ShowError(prompt, "There was an issue loading a program.", "File Error");
        return 1;
    }
    if (result == RESULT_CORRUPTED) {
        ShowError(prompt, "Program file is corrupted.", "File Error");
        return 1;
    }
    const int answer = ShowResultBox(prompt, itemNoun, entries.size(),
                                     static_cast<size_t>(CountProgramsWithIssues(entries)));
    if (answer == Orsk::Prompt::ANSWER_YES) {
        NormaliseReport(entries);
        WriteReport(entries, launcher);
        return 0;
    }
    // The button labelled "Ok" answers no, and an empty list of entries gives -1 without a box;
    // both end as 0 here.
    return answer == Orsk::Prompt::ANSWER_CANCEL ? 1 : 0;
}

int ShowBundleResult(Orsk::Prompt::IPrompt& prompt, Orsk::Prompt::ILauncher& launcher,
                     const wxString& itemNoun, const wxString& reportPath, int converted,
                     int withIssues)
{
    const size_t programs = converted > 0 ? static_cast<size_t>(converted) : 0;
    // Held to 0 before the cast: -1 as a size_t would be huge, ShowResultBox would cut it to the
    // number converted, and every program would seem to have issues.
    const size_t issues = withIssues > 0 ? static_cast<size_t>(withIssues) : 0;
    // "Ok" gives 1 here, unlike in ShowConversionResult, and so does a count of 0, for which no
    // box appears.
    if (ShowResultBox(prompt, itemNoun, programs, issues) != Orsk::Prompt::ANSWER_YES)
        return 1;
    if (!launcher.OpenDocument(reportPath)) {
        // "View Log" must not do nothing: the user is told where the log is.
        SMessage where;
        where.caption = "Program Converter";
        where.text = "No application could be started to show the log.\n\nIt is saved as:\n" + reportPath;
        where.icon = Orsk::Prompt::ICON_INFORMATION;
        prompt.ShowMessage(where);
    }
    // Tells the user's choice, so it is 0 even when the log could not be opened.
    return 0;
}

int ShowResultBox(Orsk::Prompt::IPrompt& prompt, const wxString& itemNoun, size_t converted,
                  size_t withIssues)
{
    if (converted == 0)
        return -1;
    // Must come before the unsigned subtraction below: 3 converted with 5 issues is held to 3, so
    // the line about clean programs is left out. With 5 converted and 2 issues the text names 3
    // and 2.
    withIssues = std::min(withIssues, converted);
    SMessage message;
    message.caption = "Program Converter";
    message.text = "Done!\n\n";
    if (converted != withIssues) {
        const size_t clean = converted - withIssues;
        message.text += wxString::Format("%zu %s%s converted with no issues.\n", clean, itemNoun,
                                         Plural(clean));
    }
    if (withIssues == 0) {
        message.buttons = Orsk::Prompt::BUTTONS_OK;
        return prompt.ShowMessage(message);
    }
    message.text += wxString::Format("%zu %s%s converted with minor issues.\n\nView log for details",
                                     withIssues, itemNoun, Plural(withIssues));
    message.buttons = Orsk::Prompt::BUTTONS_YES_NO_CANCEL;
    message.yesLabel = "View Log";
    message.noLabel = "Ok";
    return prompt.ShowMessage(message);
}

} // namespace programConverter

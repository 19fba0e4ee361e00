// The program converter service on program files: the pairs each model converts, the boxes
// that tell the outcome, and the files it writes.
#include <gtest/gtest.h>

#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"
#include "programconverter/service/programconverter.h"
#include "programconverter/service/resultbox.h"
#include "tests/programconverter/service/servicefixture.h"

using namespace programConverter;
using namespace Sorvel::Test;
using Orsk::Prompt::ANSWER_CANCEL;
using Orsk::Prompt::ANSWER_NO;
using Orsk::Prompt::ANSWER_OK;
using Orsk::Prompt::ANSWER_YES;

namespace {

// Each TEST_F gets its own scratch folder, prompt, launcher, converter and output collection from
// CServiceFixture. Within one test they carry over from one Convert call to the next: m_out and
// the launcher's documents keep what earlier calls put there, so a test either clears them or
// counts across calls.
class ProgramConverterTest : public testing::Test, public CServiceFixture {
protected:
    // Valid only after a box has been shown, since back() on an empty list is undefined.
    const Orsk::Prompt::SMessage& LastMessage() const { return m_prompt.GetMessages().back(); }
};

} // namespace

TEST(ProgramConverterPairs, EachModelConvertsItsSources)
{
    CScriptedPrompt prompt;
    CRecordingLauncher launcher;
    const CProgramConverter converter(prompt, launcher);
    // keepsSounds is what IsBundleOptionOff must return. It is not the same as bundle: both bundle
    // sources of product 57 expect true, while the one of product 46 expects false. For a pair
    // that does not convert, all flags are false and target is empty.
    struct SCase {
        int product;
        const char* extension;
        bool source;
        bool bundle;
        bool keepsSounds;
        const char* target;
    } cases[] = {
        {46, "ub3f", true, false, false, "ub4p"},
        {46, "ub3fb", true, true, false, "ub4pbundle"},
        {57, "uo2p", true, false, false, "ul6p"},
        {57, "uo2pbundle", true, true, true, "ul6pbundle"},
        {57, "ul5p", true, false, false, "ul6p"},
        {57, "ul5pbundle", true, true, true, "ul6pbundle"},
        {57, "ub3f", false, false, false, ""},
        {46, "UB3F", false, false, false, ""},
        {46, "ub4p", false, false, false, ""},
        {38, "ub3f", false, false, false, ""},
        {-1, "ub3f", false, false, false, ""},
        {127, "ub3f", false, false, false, ""},
        {1000, "ub3f", false, false, false, ""},
    };
    // The refused rows cover another model's source, an extension in capitals, a model's own
    // target format and products with no conversion, the negative -1 among them. The failure text
    // names the pair, as the loop goes on after a failed row.
    for (const SCase& c : cases) {
        EXPECT_EQ(converter.IsSourceExtension(c.product, c.extension), c.source) << c.product << " " << c.extension;
        EXPECT_EQ(converter.IsBundleSource(c.product, c.extension), c.bundle) << c.product << " " << c.extension;
        EXPECT_EQ(converter.IsBundleOptionOff(c.product, c.extension), c.keepsSounds) << c.product << " " << c.extension;
        EXPECT_EQ(converter.GetTargetExtension(c.product, c.extension), c.target) << c.product << " " << c.extension;
    }
    // The lookup in the other direction, from a target to its sources. wxArrayString compares
    // element by element, so the order matters: "uo2p" must come before "ul5p". The temporary
    // std::array lives until the end of the statement, long enough for its elements to be copied.
    EXPECT_EQ(converter.GetSourceExtensions(57, "ul6p"), wxArrayString(2, std::array<wxString, 2>{"uo2p", "ul5p"}.data()));
    EXPECT_EQ(converter.GetSourceExtensions(46, "ub4pbundle"), wxArrayString(1, std::array<wxString, 1>{"ub3fb"}.data()));
    // A target that belongs to another model gives an empty list, as does a product with no
    // conversions.
    EXPECT_TRUE(converter.GetSourceExtensions(46, "ul6p").empty());
    EXPECT_TRUE(converter.GetSourceExtensions(200, "ul6p").empty());
}

TEST(ProgramConverterBoxes, TheResultBoxCountsProgramsWithAndWithoutIssues)
{
    // withIssues is a part of converted, not an addition to it: 2 converted with 1 issue reads as
    // 1 without and 1 with. A line whose count would be 0 is left out, as the row {2, 2} shows.
    // The counts are unsigned, so a plain 1 - 4 for the last row would wrap to a huge number.
    struct SCase {
        size_t converted;
        size_t withIssues;
        const char* text;
        Orsk::Prompt::EButtons buttons;
    } cases[] = {
        {3, 0, "Done!\n\n3 programs converted with no issues.\n", Orsk::Prompt::BUTTONS_OK},
        {1, 0, "Done!\n\n1 program converted with no issues.\n", Orsk::Prompt::BUTTONS_OK},
        {2, 1,
         "Done!\n\n1 program converted with no issues.\n1 program converted with minor issues.\n\nView log for details",
         Orsk::Prompt::BUTTONS_YES_NO_CANCEL},
        {2, 2, "Done!\n\n2 programs converted with minor issues.\n\nView log for details",
         Orsk::Prompt::BUTTONS_YES_NO_CANCEL},
        // More with issues than converted cannot be: all of them had issues.
        {1, 4, "Done!\n\n1 program converted with minor issues.\n\nView log for details",
         Orsk::Prompt::BUTTONS_YES_NO_CANCEL},
    };
    for (const SCase& c : cases) {
        CScriptedPrompt prompt;
        // The script has to be in place before the call. A box without issues has a single button
        // and is answered with OK; the one with issues has three, and NO stands for its button
        // labelled "Ok".
        prompt.ExpectMessage("Program Converter", c.withIssues == 0 ? ANSWER_OK : ANSWER_NO);
        const int answer = ShowResultBox(prompt, "program", c.converted, c.withIssues);
        // The answer comes back as it was given. ShowResultBox gets no launcher, so opening the
        // log is left to its caller.
        EXPECT_EQ(answer, c.withIssues == 0 ? ANSWER_OK : ANSWER_NO);
        // An ASSERT, because the next line reads element 0.
        ASSERT_EQ(prompt.GetMessages().size(), 1u);
        const Orsk::Prompt::SMessage& message = prompt.GetMessages()[0];
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.buttons, c.buttons);
        EXPECT_EQ(message.yesLabel, c.withIssues == 0 ? "" : "View Log");
        EXPECT_EQ(message.noLabel, c.withIssues == 0 ? "" : "Ok");
    }
    // With nothing converted no box is scripted, and the result is -1 instead of an answer.
    CScriptedPrompt silent;
    EXPECT_EQ(ShowResultBox(silent, "program", 0, 0), -1);
}

TEST(ProgramConverterBoxes, ABundlesResultOpensTheReportItCarried)
{
    // The counts are signed here, unlike those of ShowResultBox, so a negative one can arrive.
    // result is 0 for "View Log" and 1 for the other answers.
    struct SCase {
        int converted;
        int withIssues;
        Orsk::Prompt::EAnswer answer;
        int result;
        bool opened;
    } cases[] = {
        {2, 1, ANSWER_YES, 0, true},
        {2, 1, ANSWER_NO, 1, false},
        {2, 1, ANSWER_CANCEL, 1, false},
        {3, -2, ANSWER_OK, 1, false},  // a count out of range from a bundle's meta data
    };
    for (const SCase& c : cases) {
        CScriptedPrompt prompt;
        CRecordingLauncher launcher;
        prompt.ExpectMessage("Program Converter", c.answer);
        EXPECT_EQ(ShowBundleResult(prompt, launcher, "program", "/b/conversion-report.html", c.converted,
                                   c.withIssues),
                  c.result);
        EXPECT_EQ(launcher.documents.size(), c.opened ? 1u : 0u);
    }
    CScriptedPrompt prompt;
    CRecordingLauncher launcher;
    // A negative number of converted programs needs no scripted answer and gives 1, the same
    // result as a box closed without viewing the log.
    EXPECT_EQ(ShowBundleResult(prompt, launcher, "program", "/b/conversion-report.html", -3, 0), 1);
}

// "View Log" on a desktop that opens nothing says where the log is.
TEST(ProgramConverterBoxes, ALogThatCannotBeOpenedIsNamedWithItsPlace)
{
    CScriptedPrompt prompt;
    CRecordingLauncher launcher;
    launcher.opens = false;
    // Two boxes in this order: the result box answered with "View Log", then the notice that the
    // log could not be shown.
    prompt.ExpectMessage("Program Converter", ANSWER_YES).ExpectMessage("Program Converter", ANSWER_OK);
    // The result is still 0: it follows the answer "View Log", not whether the launcher managed to
    // open the report.
    EXPECT_EQ(ShowBundleResult(prompt, launcher, "program", "/b/conversion-report.html", 2, 1), 0);
    ASSERT_EQ(prompt.GetMessages().size(), 2u);
    EXPECT_EQ(prompt.GetMessages()[1].text,
              "No application could be started to show the log.\n\nIt is saved as:\n/b/conversion-report.html");
}

TEST_F(ProgramConverterTest, AnEmptyListOrOneWithoutConversionsShowsNothing)
{
    // No box is scripted in this test. A file that is no source for the product is passed over and
    // leaves no output, and the call still ends with RESULT_DONE instead of an error.
    EXPECT_EQ(Convert(57, {}), CProgramConverter::RESULT_DONE);
    // A Brallo 3 program has nothing to become on a Lunder 6.
    EXPECT_EQ(Convert(57, {Program("Grand.ub3f", EProgram::BRALLO3)}), CProgramConverter::RESULT_DONE);
    EXPECT_TRUE(OutPaths().empty());
    EXPECT_TRUE(m_prompt.GetMessages().empty());
}

TEST_F(ProgramConverterTest, ProgramsConvertIntoTemporaryFilesOfTheTargetExtension)
{
    m_prompt.ExpectMessage("Program Converter", ANSWER_OK);
    // Two source formats in one list, and a name with a space. The output has to keep this order,
    // because the names below are compared by index.
    const std::vector<wxString> sources = {Program("Lead.uo2p", EProgram::OSTRA2), Program("Pad.ul5p", EProgram::LUNDER5),
                                           Program("Bass Line.uo2p", EProgram::OSTRA2)};
    EXPECT_EQ(Convert(57, sources), CProgramConverter::RESULT_DONE);
    EXPECT_EQ(LastMessage().text, "Done!\n\n3 programs converted with no issues.\n");
    EXPECT_EQ(LastMessage().buttons, Orsk::Prompt::BUTTONS_OK);
    const char* const names[] = {"Lead.ul6p", "Pad.ul6p", "Bass Line.ul6p"};
    ASSERT_EQ(OutPaths().size(), 3u);
    for (size_t index = 0; index < 3; ++index) {
        const wxFileName converted(OutPaths()[index]);
        EXPECT_EQ(converted.GetFullName(), names[index]);
        EXPECT_TRUE(converted.FileExists());
        // The converted file must not land in the folder of its source.
        EXPECT_NE(converted.GetPath(), m_scratch.GetPath());
    }
    EXPECT_TRUE(m_launcher.documents.empty());

    // Convert adds to m_out without emptying it, so the three files from above would otherwise be
    // counted again.
    m_out.Clear();
    // A BRALLO3 program converts with minor issues, so its box has three buttons and "Ok" is
    // ANSWER_NO.
    m_prompt.ExpectMessage("Program Converter", ANSWER_NO);
    EXPECT_EQ(Convert(46, {Program("Grand Piano.ub3f", EProgram::BRALLO3)}), CProgramConverter::RESULT_DONE);
    ASSERT_EQ(OutPaths().size(), 1u);
    EXPECT_EQ(wxFileName(OutPaths()[0]).GetFullName(), "Grand Piano.ub4p");
}

TEST_F(ProgramConverterTest, ProgramsWithIssuesOfferTheLog)
{
    const std::vector<wxString> sources = {Program("Clean.ul5p", EProgram::LUNDER5),
                                           Program("Rough.ul5p", EProgram::LUNDER5_MINOR)};
    const char* const text =
        "Done!\n\n1 program converted with no issues.\n1 program converted with minor issues.\n\nView log for details";
    {
        SCOPED_TRACE("View Log");
        m_prompt.ExpectMessage("Program Converter", ANSWER_YES);
        EXPECT_EQ(Convert(57, sources), CProgramConverter::RESULT_DONE);
        EXPECT_EQ(LastMessage().text, text);
        ASSERT_EQ(m_launcher.documents.size(), 1u);
        const wxString report = m_launcher.documents[0];
        EXPECT_EQ(wxFileName(report).GetFullName(), "Conversion-Report.html");
        const std::string page = ReadFile(report);
        // The report covers the whole list, including the program that converted without issues.
        EXPECT_NE(page.find("Rough"), std::string::npos);
        EXPECT_NE(page.find("Clean"), std::string::npos);
    }
    {
        SCOPED_TRACE("Ok");
        m_prompt.ExpectMessage("Program Converter", ANSWER_NO);
        EXPECT_EQ(Convert(57, sources), CProgramConverter::RESULT_DONE);
    }
    {
        SCOPED_TRACE("Cancel");
        m_prompt.ExpectMessage("Program Converter", ANSWER_CANCEL);
        // Only the result tells Cancel from "Ok"; the programs are already converted when the box
        // appears.
        EXPECT_EQ(Convert(57, sources), CProgramConverter::RESULT_CANCELLED);
    }
    // Still the one document from "View Log": neither "Ok" nor Cancel opened another.
    EXPECT_EQ(m_launcher.documents.size(), 1u);
    // Three calls with two programs each, 3 x 2 = 6. The cancelled call leaves its converted files
    // in the collection too.
    EXPECT_EQ(OutPaths().size(), 6u);
}

TEST_F(ProgramConverterTest, AFailureEndsTheListWithItsErrorBox)
{
    // The failing files are written while the table is built, except the last one, which is only a
    // path where nothing was saved.
    struct SCase {
        const char* what;
        wxString failing;
        int result;
        const char* text;
    } cases[] = {
        {"a format version it does not convert", Program("Old.ub3f", EProgram::OLD_BRALLO3),
         CProgramConverter::RESULT_VERSION_NOT_SUPPORTED, "The program version is not supported"},
        {"a wrong checksum", Program("Broken.ub3f", EProgram::CORRUPTED), CProgramConverter::RESULT_CORRUPTED,
         "The program is corrupted"},
        {"a file that is not there", m_scratch.Path("Missing.ub3f"), CProgramConverter::RESULT_FAILED,
         "Unknown error"},
    };
    const wxString first = Program("First.ub3f", EProgram::BRALLO3);
    const wxString last = Program("Last.ub3f", EProgram::BRALLO3);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_out.Clear();
        m_prompt.ExpectMessage("Conversion Error", ANSWER_OK);
        // The failing file stands between two good ones, so the single output shows both that the
        // first was kept and that the last was never reached.
        EXPECT_EQ(Convert(46, {first, c.failing, last}), c.result);
        EXPECT_EQ(LastMessage().text, c.text);
        EXPECT_EQ(LastMessage().icon, Orsk::Prompt::ICON_ERROR);
        // What was converted before the failure stays; nothing after it is converted.
        ASSERT_EQ(OutPaths().size(), 1u);
        EXPECT_EQ(wxFileName(OutPaths()[0]).GetFullName(), "First.ub4p");
    }
}

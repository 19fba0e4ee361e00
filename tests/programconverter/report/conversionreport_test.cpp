/*
 * Checks the report of a conversion run, from entries built by hand to the finished HTML page,
 * without running a converter. Program entries hold named sections of messages, and normalising
 * gives the entries of a run the same set of sections before the page is written. The page tests
 * write to a scratch folder, read the file back and search it for exact fragments, indentation and
 * line breaks included, so a change in the markup's whitespace fails them too. The last test goes
 * one step further and lets the report choose its own place and open through a recording launcher.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"
#include "programconverter/report/conversionreport.h"
#include "tests/support/recordinglauncher.h"
#include "tests/support/scratchfolder.h"

using namespace programConverter;
using namespace Sorvel::Test;

namespace {

// Entries written as {name, severity, {{section, {messages}}}}.
struct SSectionSpec {
    std::string name;
    std::vector<std::string> messages;
};

// Sections are made through GetSection, so one with an empty message list still exists in the
// entry, which the normalising cases rely on. A name given twice would overwrite the first one's
// messages instead of adding a second section.
SReportEntry Entry(const std::string& name, int severity, const std::vector<SSectionSpec>& sections)
{
    SReportEntry entry(name);
    entry.severity = severity;
    for (const SSectionSpec& spec : sections)
        entry.GetSection(spec.name).messages = spec.messages;
    return entry;
}

std::vector<std::string> ReportSectionNames(const SReportEntry& entry)
{
    std::vector<std::string> names;
    for (const SReportSection& section : entry.sections)
        names.push_back(section.name);
    return names;
}

using Names = std::vector<std::string>;

} // namespace

TEST(ConversionReport, GetSectionFindsTheFirstOfItsNameOrAppendsOne)
{
    SReportEntry entry("Piano 1");
    entry.GetSection("Organ A").messages.push_back("a");
    entry.GetSection("Global");
    // This lookup comes after "Global" was appended, so it must return the earlier section with
    // its message and not add a third one.
    EXPECT_EQ(entry.GetSection("Organ A").messages, Names {"a"});
    EXPECT_EQ(ReportSectionNames(entry), (Names {"Organ A", "Global"}));
}

// In the second case the order of first appearance is X, Y, Z. A has X and Y and gets Z at its
// end; B has Y and Z and gets X at its end. Existing sections keep their places, so two entries
// can hold the same set in different orders.
TEST(ConversionReport, NormaliseAlignsSectionsAndDropsThoseWithoutMessages)
{
    struct SCase {
        const char* what;
        std::vector<SReportEntry> entries;
        std::vector<Names> expected;
    } cases[] = {
        {"empty sections go",
         {Entry("A", 1, {{"Organ A", {"lost"}}, {"Global", {}}}),
          Entry("B", 0, {{"Organ A", {}}, {"Global", {}}})},
         {{"Organ A"}, {"Organ A"}}},
        {"missing sections are appended in order of first appearance",
         {Entry("A", 1, {{"X", {"x"}}, {"Y", {"y"}}}), Entry("B", 1, {{"Y", {"y"}}, {"Z", {"z"}}})},
         {{"X", "Y", "Z"}, {"Y", "Z", "X"}}},
        {"no messages anywhere leaves no section",
         {Entry("A", 0, {{"Global", {}}}), Entry("B", 0, {})},
         {{}, {}}},
    };
    // The loop variable is not const because NormaliseReport changes the entries in place.
    for (SCase& c : cases) {
        NormaliseReport(c.entries);
        for (size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(ReportSectionNames(c.entries[i]), c.expected[i]) << c.what << ", entry " << i;
    }
}

TEST(ConversionReport, ProgramsWithIssuesAreThoseOfNonZeroSeverity)
{
    const std::vector<SReportEntry> entries = {Entry("A", 0, {}), Entry("B", 1, {}),
                                               Entry("C", 2, {}), Entry("D", 5, {})};
    // The severities are 0, 1, 2 and 5: the count is of programs, giving 3, and not the sum of 8.
    EXPECT_EQ(CountProgramsWithIssues(entries), 3);
    EXPECT_EQ(CountProgramsWithIssues({}), 0);
}

TEST(ConversionReport, ThePageListsEveryProgramWithItsSectionsAndHidesThoseWithoutIssues)
{
    CScratchFolder scratch;
    std::vector<SReportEntry> entries = {
        Entry("Clean", 0, {{"Organ A", {}}, {"Global", {}}}),
        Entry("Lossy", 1, {{"Organ A", {"Drawbar 9 dropped", "Vibrato off"}}, {"Global", {}}}),
        Entry("<Broken> & \"bad\"", 2, {{"Organ A", {"Set param failed\n"}}, {"Global", {"x"}}}),
    };
    // "Global" survives only because the third program has a message in it; the other two keep it
    // as an empty section.
    NormaliseReport(entries);
    const wxString path = scratch.Path("report.html");
    ASSERT_TRUE(WriteReportStream(entries, path));
    const std::string page = ReadFile(path);

    EXPECT_NE(page.find("<title>Program Conversion Report</title>"), std::string::npos);
    EXPECT_NE(page.find("      <th>Program</th>\n      <th>Organ A</th>\n      <th>Global</th>\n"),
              std::string::npos);
    // Severity 0 puts the class "hide" on the row. The program stays in the page, and the style
    // rule checked below hides it while the body has "hide-ok".
    EXPECT_NE(page.find("    <tr class=\"hide\">\n      <td>Clean</td>\n"), std::string::npos);
    EXPECT_NE(page.find("    <tr>\n      <td>Lossy</td>\n      <td>Drawbar 9 dropped, Vibrato off</td>"),
              std::string::npos);
    // Markup characters in names are escaped, while a line break inside a message becomes a br
    // tag.
    EXPECT_NE(page.find("<td>&lt;Broken&gt; &amp; &quot;bad&quot;</td>\n      <td>Set param failed<br></td>"),
              std::string::npos);
    EXPECT_NE(page.find("function toggleState(invoker)"), std::string::npos);
    EXPECT_NE(page.find("<input type=\"checkbox\" checked onclick=\"toggleState(this)\">"),
              std::string::npos);
    EXPECT_NE(page.find("body.hide-ok .hide {"), std::string::npos);
}

TEST(ConversionReport, AnEmptyRunWritesAnEmptyTable)
{
    CScratchFolder scratch;
    const wxString path = scratch.Path("report.html");
    ASSERT_TRUE(WriteReportStream({}, path));
    const std::string page = ReadFile(path);
    EXPECT_NE(page.find("<h3>All programs</h3>"), std::string::npos);
    // Without entries even the heading row is left out.
    EXPECT_NE(page.find("    <table>\n    </table>\n"), std::string::npos);
}

TEST(ConversionReport, APageThatCannotBeWrittenFailsAndLeavesNothing)
{
    CScratchFolder scratch;
    // The folder "missing" does not exist, and the empty listing below shows that writing does not
    // create it.
    EXPECT_FALSE(WriteReportStream({Entry("A", 1, {})}, scratch.Path("missing/report.html")));
    EXPECT_TRUE(scratch.List().empty());

    // An older report at the path is replaced.
    const wxString path = scratch.Write("report.html", "old");
    ASSERT_TRUE(WriteReportStream({Entry("A", 1, {})}, path));
    EXPECT_NE(ReadFile(path).find("<td>A</td>"), std::string::npos);
}

TEST(ConversionReport, TheReportOpensFromATemporaryFolder)
{
    CRecordingLauncher launcher;
    ASSERT_TRUE(WriteReport({Entry("A", 1, {{"Global", {"x"}}})}, launcher));
    ASSERT_EQ(launcher.documents.size(), 1u);
    const wxString opened = launcher.documents.front();
    EXPECT_TRUE(opened.EndsWith("/Conversion-Report.html"));
    EXPECT_NE(ReadFile(opened).find("<td>x</td>"), std::string::npos);
    // The report lies outside any scratch folder and is still there after opening, so the test
    // removes its folder itself.
    Orsk::FileSystem::RemoveTree(wxFileName(opened).GetPath());
}

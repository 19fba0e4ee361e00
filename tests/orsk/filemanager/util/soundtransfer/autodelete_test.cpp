/*
 * Checks the texts and the HTML report that tell a user which sounds must go to make room on the
 * instrument. The text tests need nothing but words. The report tests share a fixture that puts
 * two samples on a test instrument, with two files using one of them, and has CSuggestedFileList
 * suggest both for removal. GetNeedList and ShowAutoDeleteList read that list, so the fixture's
 * sizes, names and locations return in the expected strings and must change together with them.
 */
#include <gtest/gtest.h>

#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "orsk/filemanager/util/soundtransfer/autodeletereport.h"
#include "orsk/filemanager/util/soundtransfer/autodeletetexts.h"
#include "orsk/filemanager/util/soundtransfer/suggestedfilelist.h"
#include "tests/orsk/filemanager/util/transfercheck/checksfixture.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/recordinglauncher.h"
#include "tests/support/shellcommand.h"
#include "tests/support/userenvironment.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Util;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SDepSpec;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Sorvel::Test::CChecksFixture;

TEST(AutoDeleteTexts, TitleCase)
{
    // A word starts at the beginning, after a blank or after a slash; its first letter is raised
    // and the rest lowered, so "PROGRAM" gives "Program" and "c/D" gives "C/D". Empty text stays
    // empty.
    const std::pair<const char*, const char*> cases[] = {
        {"PROGRAM BUNDLE", "Program Bundle"}, {"pianos/samples", "Pianos/Samples"}, {"program", "Program"},
        {"", ""},          {"a/b c/D", "A/B C/D"},
    };
    for (const auto& [text, title] : cases)
        EXPECT_EQ(MakeTitleCase(text), title) << text;
}

// The texts of both forms, by option and shortfall.
TEST(AutoDeleteTexts, EachFormSaysWhatItsOptionsDo)
{
    using T = CAutoDeleteTexts;
    const T wizard(T::FORM_WIZARD, "program", "pianos/samples");
    const T restore(T::FORM_RESTORE, "program", "pianos/samples");
    struct SCase {
        const T& texts;
        wxString got;
        const char* expected;
    };
    const SCase cases[] = {
        {wizard, wizard.GetOptionLabel(T::OPTION_MANUAL), "Download Programs only and restore manually"},
        {wizard, wizard.GetOptionLabel(T::OPTION_AUTOMATIC), "Automatically remove Pianos/Samples and download complete Bundle"},
        {restore, restore.GetOptionLabel(T::OPTION_MANUAL), "Manually remove Pianos/Samples"},
        {restore, restore.GetOptionLabel(T::OPTION_AUTOMATIC), "Automatically remove the suggested Pianos/Samples"},
        {wizard, wizard.GetExplanation(),
         "Additional free space is needed on your Ulvo Keyboard in order to download the Bundle contents"},
        {restore, restore.GetExplanation(),
         "Additional free space is needed on your Ulvo Keyboard in order to restore the selected Programs:"},
        {wizard, wizard.GetOptionExplanation(T::OPTION_MANUAL),
         "Download only the Programs included in the Bundle and manually Restore the Programs"},
        {wizard, wizard.GetOptionExplanation(T::OPTION_AUTOMATIC),
         "Delete content suggested in the Auto Delete List and download the Pianos/Samples and Programs contained in "
         "the Bundle"},
        {restore, restore.GetOptionExplanation(T::OPTION_MANUAL),
         "Manually remove Pianos/Samples until enough free memory is available. Then restart the Restore process"},
        {restore, restore.GetOptionExplanation(T::OPTION_AUTOMATIC),
         "Automatically remove the content suggested in the Auto Delete List and download the required "
         "Pianos/Samples"},
        {wizard, wizard.GetShortfall(),
         "The total size of the Pianos/Samples included in the Bundle exceeds the capacity of your Ulvo Keyboard"},
        {restore, restore.GetShortfall(),
         "The total size of the Pianos/Samples required for restoring the selected Programs exceeds the capacity of "
         "your Ulvo Keyboard\n\nTo resolve this, press Cancel and use the Relink function to manually select smaller "
         "options for the missing Pianos/Samples from the Ulvo Sound Library"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.got, c.expected);

    // Only the wizard may go on without freeing enough, by downloading the items alone.
    EXPECT_TRUE(wizard.MayProceed(true, T::OPTION_MANUAL));
    // Automatic removal in the wizard goes on to download the Pianos/Samples as well, so a
    // shortfall stops it.
    EXPECT_FALSE(wizard.MayProceed(true, T::OPTION_AUTOMATIC));
    EXPECT_FALSE(restore.MayProceed(true, T::OPTION_MANUAL));
    EXPECT_TRUE(restore.MayProceed(false, T::OPTION_AUTOMATIC));
}

namespace {

// Sounds suggested for removal on the fixture's instrument, used by programs and by a file
// of a partition the model does not know.
class AutoDeleteReport : public CChecksFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to run first: the partitions fetched below come from it, as nothing
        // here adds one.
        CChecksFixture::SetUp();
        // The properties are copied, so a change takes effect through SetInfo. Blocks of one byte
        // keep rounding out of the sizes.
        SPartitionInfo info = m_command.GetPartition(SAMPLES)->GetProperties();
        info.eraseBlockSize = 1;
        m_command.GetPartition(SAMPLES)->SetInfo(info);
        // The name holds characters HTML has to escape. The sizes are 3.5 and 1 times 1048576
        // bytes, shown in the report as "3.5 MB" and "1.0 MB".
        AddSample(0, 0, "Str<ings> & \"Co\"", 3670016);
        AddSample(0, 1, "Brass", 1048576);
        // Both users name the same sample, which leaves Brass unused and its user cells empty.
        User(PROGRAM, 1, 2, "Ballad <1>", "Str<ings> & \"Co\"");
        // Bank 0, location 4 of this partition is shown as "1:5", both numbers counted from one.
        User(SETTINGS, 0, 4, "Live", "Str<ings> & \"Co\"");
        // The list is prepared once the samples and their users are in place. The request that
        // follows is for 3670016 + 1048576 = 4718592 bytes, so neither sample alone could meet it
        // and both must be suggested.
        m_list.Prepare(m_command, *m_command.GetPartition(SAMPLES), {});
        ASSERT_EQ(m_list.SuggestRemovals(*m_command.GetPartition(SAMPLES), {}, 3670016 + 1048576), 0);
    }

    void AddSample(int bank, int location, const wxString& name, int32_t size)
    {
        const CFile record(SFileLocation(SAMPLES, bank, location), name, 1, size, Orsk::FileStream::STypeCode("usmp"),
                           wxDateTime((time_t)1700000000), 400, 0, 1, 0);
        ASSERT_EQ(m_command.GetPartition(SAMPLES)->AddFile(record), 0);
    }

    // Puts a file on the instrument and gives it one dependency, matched by name, so sample must
    // be spelled as it was for AddSample. OnInstrument and SetDependencies must be given the same
    // place.
    void User(int partition, int bank, int location, const wxString& name, const char* sample)
    {
        // The settings partition gets its dependency flag before the entry is set; for a program
        // the partition stays as the base fixture made it.
        if (partition == SETTINGS) {
            SPartitionInfo info = m_command.GetPartition(SETTINGS)->GetProperties();
            info.flags[SPartitionInfo::FLAG_DEPENDENCIES] = 1;
            m_command.GetPartition(SETTINGS)->SetInfo(info);
        }
        OnInstrument(partition, bank, location, name, 1);
        SDepSpec entry;
        entry.status = SDepSpec::STATUS_PRESENT;
        entry.partition = SAMPLES;
        entry.depType = SDepSpec::DEP_BY_NAME;
        entry.SetName(sample);
        ASSERT_EQ(m_command.GetPartition(partition)->SetDependencies(SFileLocation(partition, bank, location),
                                                                     CFile::DEPENDENCIES_VALID, {entry}),
                  CPartition::PARTITION_DONE);
    }

    Sorvel::Test::CUserEnvironment m_home;
    Sorvel::Test::CLibraryFixture m_library{std::nullopt, std::nullopt};
    // Declared after m_library, whose library it points to, so that it is built later and
    // destroyed earlier.
    CSuggestedFileList m_list{&m_library.Library()};
};

} // namespace

TEST_F(AutoDeleteReport, TheNeedIsListedPerPartitionInMegabytes)
{
    const CAutoDeleteTexts texts(CAutoDeleteTexts::FORM_RESTORE, "program", "pianos/samples");
    // SetUp asked for 4718592 bytes, and 4718592 / 1048576 = 4.5.
    EXPECT_EQ(texts.GetNeedList(m_command, m_list), "Samp lib: 4.5 MB");
}

// A bank short of places is short of places, however few bytes its removals free: the
// need is counted as the user must make it, never as "0.0 MB".
TEST_F(AutoDeleteReport, APlacesShortageIsListedInLocations)
{
    const CAutoDeleteTexts texts(CAutoDeleteTexts::FORM_WIZARD, "program", "pianos/samples");
    // Each pair is a bank and the number of places it lacks: bank 0 needs one, which also gives
    // the singular "location".
    m_list.SuggestPlaces(*m_command.GetPartition(SAMPLES), {{0, 1}});
    EXPECT_EQ(texts.GetNeedList(m_command, m_list), "Samp lib: 1 free location");
    // The banks are added up, 2 + 1 = 3. The new request replaces the earlier one, or the count
    // would be 4.
    m_list.SuggestPlaces(*m_command.GetPartition(SAMPLES), {{0, 2}, {3, 1}});
    EXPECT_EQ(texts.GetNeedList(m_command, m_list), "Samp lib: 3 free locations");
    // Counted in bytes again, the need is in bytes again.
    ASSERT_EQ(m_list.SuggestRemovals(*m_command.GetPartition(SAMPLES), {}, 3670016 + 1048576), 0);
    EXPECT_EQ(texts.GetNeedList(m_command, m_list), "Samp lib: 4.5 MB");
}

// The report is a valid page whose cells read back as the names, escaped on the way.
TEST_F(AutoDeleteReport, TheReportListsEachFileWithItsUsers)
{
    Sorvel::Test::CRecordingLauncher launcher;
    const SShownReport shown = ShowAutoDeleteList(m_command, m_list, launcher);
    EXPECT_EQ(shown.result, SShownReport::REPORT_OPENED);
    const wxString path = shown.path;
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(path.EndsWith("/Auto-Remove-Report.html"));
    EXPECT_EQ(launcher.documents, std::vector<wxString>{path});

    // xmllint writes its complaints to stderr, hence the redirection. Its HTML parser does not
    // know the svg, circle and rect tags, so errors about those are filtered out.
    const auto lint = Sorvel::Test::RunShell("xmllint --html --noout " + Sorvel::Test::Quoted(path) +
                                             " 2>&1 | grep 'error' | grep -v -E 'Tag (svg|circle|rect) invalid'");
    EXPECT_EQ(lint.output, "");
    // Joins the text of the td and th cells with "#" and shows a br inside a cell as "|". Text can
    // arrive in pieces, so handle_data appends to the open cell; text outside cells is dropped.
    // The parser decodes character references, which turns escaped names back into the originals.
    const std::string script =
        "import sys, html.parser\n"
        "class P(html.parser.HTMLParser):\n"
        "    def __init__(s):\n"
        "        super().__init__(); s.cells=[]; s.cell=None\n"
        "    def handle_starttag(s, t, a):\n"
        "        if t in (\"td\",\"th\"): s.cell=\"\"\n"
        "        if t==\"br\" and s.cell is not None: s.cell+=\"|\"\n"
        "    def handle_endtag(s, t):\n"
        "        if t in (\"td\",\"th\"): s.cells.append(s.cell); s.cell=None\n"
        "    def handle_data(s, d):\n"
        "        if s.cell is not None: s.cell+=d\n"
        "p=P(); p.feed(open(sys.argv[1], encoding=\"utf-8\").read()); print(\"#\".join(p.cells))\n";
    const auto cells = Sorvel::Test::RunShell("python3 -c " + Sorvel::Test::Quoted(script) + " " + Sorvel::Test::Quoted(path));
    // The unused sample goes first; the model labels program location 2 of a bank "13".
    EXPECT_EQ(cells.output, "Sound Type#Name#Size#Affected Programs#Affected Presets#"
                            "Sample#Brass#1.0 MB###"
                            "Sample#Str<ings> & \"Co\"#3.5 MB#B:13 Ballad <1>#1:5 Live\n");
    // The cells above were compared after decoding; in the raw file the name must not stand with
    // bare angle brackets.
    EXPECT_EQ(Sorvel::Test::ReadFile(path).find("Str<ings>"), std::string::npos);
}

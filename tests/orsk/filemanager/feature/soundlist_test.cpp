/*
 * Checks the HTML sound lists from their single texts up to the export of a whole set. The fixture
 * selects a product and adds partitions by hand; a test puts files and dependencies into them, has
 * a list written to a scratch folder and compares the table that a small Python parser reads back.
 * The export tests build on the same partitions and look at the files, the questions asked and the
 * outcome's texts. The product must be selected before a list is named, because the file name
 * carries the model.
 */
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "orsk/filemanager/feature/export/soundlist.h"
#include "orsk/filemanager/feature/export/soundlistexport.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/protocol/filetransfer/file.h"
#include "tests/support/partitionscommand.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scriptedprompt.h"
#include "tests/support/shellcommand.h"
#include "tests/support/unprivileged.h"
#include "tests/support/userenvironment.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Feature;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SDepSpec;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// A connected stage piano whose program, piano and sample partitions are listed, with a
// hidden settings partition that is not.
class SoundList : public testing::Test {
protected:
    // Indexes into m_command, so the values must follow the order in which SetUp adds the
    // partitions.
    enum EPartition { PROGRAM = 0, PIANO = 1, SAMPLES = 2, SETTINGS = 3 };

    void SetUp() override
    {
        // Zero means the product was found. It gives the model name "Ulvo Lunder 5" that the file
        // names are checked for.
        ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{45, 100, 1, 10, 0}), 0);
        // The flag for counted locations is what leaves the Size column out of the program list.
        // The last argument holds the bank labels, which the list shows in its second column.
        m_command.AddPartition("Program", {SPartitionInfo::FLAG_CRC_VALID, SPartitionInfo::FLAG_LOCATION_COUNTED,
                                           SPartitionInfo::FLAG_DEPENDENCIES}, {"1", "2"});
        CPartition& piano = m_command.AddPartition("Piano", {SPartitionInfo::FLAG_CRC_VALID}, {"Grand", "Upright"});
        // The info is taken out, changed and set back, to give the piano partition an erase block
        // size for its Size column.
        SPartitionInfo info = piano.GetInfo();
        info.eraseBlockSize = 4096;
        piano.SetInfo(info);
        m_command.AddPartition("Samp Lib", {SPartitionInfo::FLAG_CRC_VALID}, {"A"});
        // Free-form is its one flag, and with it the partition counts as not listed.
        m_command.AddPartition("Settings", {SPartitionInfo::FLAG_FREE_FORM}, {"S"});
    }

    // Adds a file and returns the record found again at its location, not the local one it was
    // made from. The partition must accept the file, as the reference is taken from that lookup.
    CFile& Put(int partition, int bank, int location, const wxString& name, int32_t size = 100,
               int32_t version = 100, int32_t status = CFile::FILE_OK)
    {
        // The time is a fixed number, so a list does not depend on when the test runs.
        const CFile record(SFileLocation(partition, bank, location), name, 1, size,
                           Orsk::FileStream::STypeCode("ul5p"), wxDateTime((time_t)1700000000), version, 0, 1, status);
        EXPECT_EQ(m_command.GetPartition(partition)->AddFile(record), 0);
        CFile* file = nullptr;
        m_command.GetPartition(partition)->FindFileByLocation(SFileLocation(partition, bank, location), file);
        return *file;
    }

    // A program whose dependencies count as read. One added by Put alone has them unread, and its
    // row carries a warning instead.
    void Program(int location, const wxString& name, const std::vector<SDepSpec>& dependencies)
    {
        Put(PROGRAM, 0, location, name);
        m_command.GetPartition(PROGRAM)->SetDependencies(SFileLocation(PROGRAM, 0, location),
                                                         CFile::DEPENDENCIES_VALID, dependencies);
    }

    // A dependency that names its sound. Whether it is found rests on a file of that name in the
    // partition given, so a test decides it by what it puts there.
    static SDepSpec ByName(int partition, const char* name)
    {
        SDepSpec entry;
        entry.status = SDepSpec::STATUS_PRESENT;
        entry.partition = partition;
        entry.SetName(name);
        return entry;
    }

    // The table of a written list, row by row, as a browser's parser reads it back.
    Rows ReadBack(const wxString& path)
    {
        // The script keeps a stack of open tags and stops if an end tag does not match the last
        // one opened or if a tag is left open. The meta and br tags are passed over, as they have
        // no end tag. Text is joined while a cell is open, and each row is printed as one line
        // with tabs between its cells.
        const std::string script =
            "import sys, html.parser\n"
            "class P(html.parser.HTMLParser):\n"
            "    def __init__(s):\n"
            "        super().__init__(); s.stack=[]; s.rows=[]; s.cell=None\n"
            "    def handle_starttag(s, t, a):\n"
            "        if t in ('meta','br'): return\n"
            "        s.stack.append(t)\n"
            "        if t=='tr': s.rows.append([])\n"
            "        if t in ('td','th'): s.cell=''\n"
            "    def handle_endtag(s, t):\n"
            "        assert s.stack.pop()==t, t\n"
            "        if t in ('td','th'): s.rows[-1].append(s.cell); s.cell=None\n"
            "    def handle_data(s, d):\n"
            "        if s.cell is not None: s.cell+=d\n"
            "p=P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()\n"
            "assert not p.stack, p.stack\n"
            "for r in p.rows: print('\\t'.join(r))\n";
        const auto run = Sorvel::Test::RunShell("python3 " + Sorvel::Test::Quoted(m_folder.Write("rows.py", script)) +
                                                " " + Sorvel::Test::Quoted(path));
        // An assertion in the script ends Python with a status other than 0, so badly nested tags
        // fail the test here with the script's output.
        EXPECT_EQ(run.status, 0) << run.output;
        Rows rows;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> cells;
            // Splitting at tabs keeps an empty cell in the middle but drops an empty one at the
            // end: "a", tab, tab, "b" gives three cells, while "a", "b" and a last tab give two.
            std::istringstream fields(line);
            for (std::string cell; std::getline(fields, cell, '\t');)
                cells.push_back(cell);
            rows.push_back(cells);
        }
        return rows;
    }

    // Writes one partition's list, has xmllint look at its markup and returns its rows.
    Rows Written(int partition)
    {
        const wxString path = m_folder.Path(wxString::Format("list%d.html", partition));
        {
            // The inner block closes the stream, so the whole list is on disk before the two
            // outside programs read it.
            wxFileOutputStream output(path);
            EXPECT_EQ(CSoundList(m_command, partition).Write(output), CSoundList::WRITTEN);
        }
        // The messages come on the error stream, hence the redirection. The HTML parser of xmllint
        // does not know the drawing tags svg, circle and rect, so its complaints about them are
        // filtered out; one error line beyond those fails the test.
        const auto lint = Sorvel::Test::RunShell("xmllint --html --noout " + Sorvel::Test::Quoted(path) +
                                                 " 2>&1 | grep 'error' | grep -v -E 'Tag (svg|circle|rect) invalid'");
        EXPECT_EQ(lint.output, "");
        return ReadBack(path);
    }

    Sorvel::Test::CUserEnvironment m_home;
    Sorvel::Test::CPartitionsCommand m_command;
    Sorvel::Test::CScratchFolder m_folder;
};

} // namespace

TEST(SoundListTexts, VersionsAndSizes)
{
    // From 100 on, the last two digits are the part after the point: 105 gives 1.05. A smaller
    // number such as 99 is shown as it is, and a negative one gives no text.
    EXPECT_EQ(CSoundList::VersionText(105), "1.05");
    EXPECT_EQ(CSoundList::VersionText(99), "99");
    EXPECT_EQ(CSoundList::VersionText(0), "0");
    EXPECT_EQ(CSoundList::VersionText(-1), "");
    // The sizes fit bytes plus overhead, rounded up to whole blocks and shown in units of 1048576
    // bytes. So 943718 bytes, 0.9 MB by themselves, fill one block of 1 MiB and read 1.0 MB. In
    // the large case 3000000512 bytes need 45777 blocks of 65536, which is 2861.06 and reads
    // 2861.1 MB; that size is also beyond 32 signed bits.
    struct SCase {
        int64_t size;
        uint32_t block;
        uint32_t overhead;
        const char* text;
    } cases[] = {
        {1, 4096, 0, "0.0 MB"},
        {1048576, 4096, 0, "1.0 MB"},
        {1048576, 4096, 1, "1.0 MB"},  // one more block of 4 KiB
        {943718, 1048576, 0, "1.0 MB"},
        {-1, 4096, 0, ""},
        {3000000000LL, 65536, 512, "2861.1 MB"},
        {2097152, 0, 0, "2.0 MB"},  // no block size: the bytes themselves
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CSoundList::SizeText(c.size, c.block, c.overhead), c.text) << c.size;
}

TEST_F(SoundList, ProgramsNameTheirSoundsAndWhatIsMissing)
{
    // "Grand" is there as a file and "Upright" is not, although a bank of the piano partition
    // bears that label. A label does not make the sound count as found.
    Put(PIANO, 0, 0, "Grand");
    Program(0, "Jazz <&> Blues", {ByName(PIANO, "Grand"), ByName(PIANO, "Upright")});
    // Put without dependencies, for the warning about dependencies that were not read.
    Put(PROGRAM, 0, 1, "Unread");
    Put(PROGRAM, 0, 2, "Broken", 100, 100, CFile::FILE_BROKEN);
    const Rows rows = Written(PROGRAM);
    // The header and a row for each of the three programs.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].front(), "Partition");
    EXPECT_EQ(rows[0].back(), "Info");
    EXPECT_EQ(std::find(rows[0].begin(), rows[0].end(), "Size"), rows[0].end()) << "programs count locations";
    const std::vector<std::string>& jazz = rows[1];
    EXPECT_EQ(jazz[0], "Program");
    EXPECT_EQ(jazz[1], "1");
    // The angle brackets and the ampersand must be escaped in the HTML, or the parser would not
    // give the name back whole.
    EXPECT_EQ(jazz[3], "Jazz <&> Blues") << "names read back as written";
    EXPECT_NE(std::find(jazz.begin(), jazz.end(), "Grand"), jazz.end());
    EXPECT_NE(std::find(jazz.begin(), jazz.end(), "Not found: Upright"), jazz.end());
    // A search from the end that may start at position 0 alone, so a result of 0 means the text
    // begins with these words.
    EXPECT_EQ(jazz.back().rfind("WARNING: program is missing 1 ", 0), 0u) << jazz.back();
    EXPECT_EQ(rows[2].back(), "WARNING: Sound dependencies not initialized!");
    // This program's dependencies are unread too, but its broken state is what the last column
    // tells.
    EXPECT_EQ(rows[3].back(), "Invalid checksum");
}

TEST_F(SoundList, SoundsTellWhoUsesThem)
{
    // The four pianos differ in what their rows must show: a size of one byte, version 105, no
    // version, and a type that is not supported.
    Put(PIANO, 0, 0, "Grand", 1);
    Put(PIANO, 0, 1, "Upright", 5000, 105);
    Put(PIANO, 1, 0, "Spare", 100, -1);
    Put(PIANO, 1, 1, "Odd", 100, 99, CFile::FILE_UNSUPPORTED_TYPE);
    // One program uses "Grand" and three use "Upright", which covers both the singular and the
    // plural of the usage text.
    Program(0, "Jazz", {ByName(PIANO, "Grand")});
    Program(1, "Rock", {ByName(PIANO, "Upright")});
    Program(2, "Pop", {ByName(PIANO, "Upright")});
    Program(3, "Soul", {ByName(PIANO, "Upright")});
    const Rows rows = Written(PIANO);
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<std::string>& header = rows[0];
    // Columns are found by their headings, so a new column does not shift the checks. A heading
    // that is not there gives the header's length as its index, which the assertion on the Size
    // column stops.
    const size_t size = std::find(header.begin(), header.end(), "Size") - header.begin();
    const size_t version = std::find(header.begin(), header.end(), "Version") - header.begin();
    ASSERT_LT(size, header.size());
    EXPECT_EQ(rows[1][2 - 1], "Grand") << "the bank's label";
    // One byte takes up one block of 4096 bytes, about 0.004 MB, which rounds to 0.0.
    EXPECT_EQ(rows[1][size], "0.0 MB");
    EXPECT_EQ(rows[1].back(), "Used by 1 program");
    EXPECT_EQ(rows[2][version], "1.05");
    EXPECT_EQ(rows[2].back(), "Used by 3 programs");
    EXPECT_EQ(rows[3][version], "");
    // "Spare" comes third because rows go by bank first and then by location. No program names it.
    EXPECT_EQ(rows[3].back(), "Unused");
    EXPECT_EQ(rows[4][version], "99");
    // No program uses "Odd" either, but the file's state takes the place of the usage text.
    EXPECT_EQ(rows[4].back(), "Unsupported type");
}

TEST_F(SoundList, ListsAreNamedAfterModelPartitionAndDay)
{
    // A fixed day with one digit, so the name also shows the zeros that fill up month and day:
    // 2026-03-05.
    const wxDateTime day(5, wxDateTime::Mar, 2026);
    EXPECT_EQ(CSoundList(m_command, PIANO).GetFileName(day), "Ulvo Lunder 5 Piano 2026-03-05.html");
    SPartitionInfo info = m_command.GetPartition(SAMPLES)->GetInfo();
    // A slash in a partition's name would be taken for a folder when the list is opened, so it
    // must not reach the file name.
    info.name = "Samp/Lib";
    m_command.GetPartition(SAMPLES)->SetInfo(info);
    EXPECT_EQ(CSoundList(m_command, SAMPLES).GetFileName(day).Find('/'), wxNOT_FOUND);
    EXPECT_FALSE(CSoundList(m_command, SETTINGS).IsListed());
    // There are four partitions, so 9 is out of range: it counts as not listed.
    EXPECT_FALSE(CSoundList(m_command, 9).IsListed());
}

namespace {

// The partitions of SoundList with a scripted prompt and a fixed day. ListPath and the export must
// be given the same day, or the test would look for other names than those written.
class SoundListExport : public SoundList {
protected:
    // The three listed partitions' file names for the day.
    wxString ListPath(int partition) { return m_folder.Path("out/" + CSoundList(m_command, partition).GetFileName(m_day)); }

    const wxDateTime m_day{5, wxDateTime::Mar, 2026};
    Sorvel::Test::CScriptedPrompt m_prompt;
};

} // namespace

TEST_F(SoundListExport, EveryListedPartitionGetsItsList)
{
    Put(PIANO, 0, 0, "Grand");
    // The folder is new and empty, so no question is scripted.
    ASSERT_TRUE(wxFileName::Mkdir(m_folder.Path("out")));
    const CSoundListExport::SOutcome outcome = CSoundListExport(m_command, m_prompt).Write(m_folder.Path("out"), m_day);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(outcome.GetStatusText(), "Sound lists exported successfully");
    EXPECT_EQ(outcome.GetErrorMessage(), "");
    for (int partition : {PROGRAM, PIANO, SAMPLES})
        EXPECT_TRUE(Orsk::FileSystem::FileExists(ListPath(partition))) << partition;
    // The header and the one piano.
    EXPECT_EQ(ReadBack(ListPath(PIANO)).size(), 2u);
}

TEST_F(SoundListExport, AnExistingListIsReplacedOnlyWhenTheUserAgrees)
{
    const std::string older = "older list";
    // Two of the three names are taken, and the samples list is left out on purpose: if it
    // appeared, the export would have gone on after the cancel.
    m_folder.Write("out/" + CSoundList(m_command, PROGRAM).GetFileName(m_day), older);
    m_folder.Write("out/" + CSoundList(m_command, PIANO).GetFileName(m_day), older);
    // The answers are used in the order of the partitions. The no keeps the program list and goes
    // on to the piano list, where the cancel ends the export; so two questions are asked.
    m_prompt.ExpectMessage("Export Sound Lists", Orsk::Prompt::ANSWER_NO)
        .ExpectMessage("Export Sound Lists", Orsk::Prompt::ANSWER_CANCEL);
    const CSoundListExport::SOutcome outcome = CSoundListExport(m_command, m_prompt).Write(m_folder.Path("out"), m_day);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.GetStatusText(), "Sound list export cancelled.");
    EXPECT_EQ(outcome.GetErrorMessage(), "") << "a cancel has no summary box";
    ASSERT_EQ(m_prompt.GetMessages().size(), 2u);
    EXPECT_EQ(m_prompt.GetMessages()[0].text,
              "File " + ListPath(PROGRAM) + " does already exist. Do you wish to overwrite it?");
    EXPECT_TRUE(m_prompt.GetMessages()[0].noDefault) << "Enter keeps the file";
    EXPECT_EQ(Sorvel::Test::ReadFile(ListPath(PROGRAM)), older);
    EXPECT_EQ(Sorvel::Test::ReadFile(ListPath(PIANO)), older);
    EXPECT_FALSE(Orsk::FileSystem::FileExists(ListPath(SAMPLES))) << "nothing after the cancel";
}

TEST_F(SoundListExport, FailedListsAreReportedTogetherAndTheOthersWritten)
{
    // Something that is not a file holds two of the names.
    ASSERT_TRUE(wxFileName::Mkdir(ListPath(PROGRAM), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // A folder under the name makes the write fail without a question being asked. The piano list
    // lies between the two in order, so its being written shows that a failure does not stop the
    // rest.
    ASSERT_TRUE(wxFileName::Mkdir(ListPath(SAMPLES), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const CSoundListExport::SOutcome outcome = CSoundListExport(m_command, m_prompt).Write(m_folder.Path("out"), m_day);
    ASSERT_EQ(outcome.failures.size(), 2u);
    EXPECT_EQ(outcome.GetStatusText(), "Sound list export failed.");
    // One message gathers the failures in partition order, a line for each path with its reason.
    EXPECT_EQ(outcome.GetErrorMessage(),
              "Unable to export sound lists:\n\n" + ListPath(PROGRAM) + ": Unable to write to stream\n" +
                  ListPath(SAMPLES) +
                  ": Unable to write to stream\n\nMake sure you close any application that might use these files, "
                  "and try again.");
    EXPECT_TRUE(Orsk::FileSystem::FileExists(ListPath(PIANO)));
    EXPECT_TRUE(wxFileName::DirExists(ListPath(PROGRAM))) << "what held the name is left alone";
    // GetAllFiles gives files and not folders, so the two folders holding names do not count and
    // the piano list is the one entry left.
    wxArrayString left;
    wxDir::GetAllFiles(m_folder.Path("out"), &left);
    EXPECT_EQ(left.size(), 1u) << "no temporary file stays behind";
}

TEST_F(SoundListExport, AListThatCannotBeWrittenKeepsTheOlderOne)
{
    const std::string older = "older list";
    const wxString path = m_folder.Write("out/" + CSoundList(m_command, PIANO).GetFileName(m_day), older);
    ASSERT_TRUE(wxFileName::Mkdir(m_folder.Path("out"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // The scratch folder is opened so that the unprivileged user can pass through it. The folder
    // "out" may then be read but not changed, so no file can be made or replaced in it, while the
    // older list stays readable for the comparison.
    ASSERT_EQ(::chmod(m_folder.GetPath().utf8_str(), 0755), 0);
    ASSERT_EQ(::chmod(m_folder.Path("out").utf8_str(), 0555), 0);
    ASSERT_EQ(::chmod(path.utf8_str(), 0644), 0);
    // Root is not held back by these permission bits, so the export has to run without its rights.
    // The checks come back as a single result, which is why they are joined in the return.
    EXPECT_TRUE(Sorvel::Test::RunUnprivileged([&] {
        Sorvel::Test::CScriptedPrompt prompt;
        // One answer is enough: of the three names, only the piano list's is taken.
        prompt.ExpectMessage("Export Sound Lists", Orsk::Prompt::ANSWER_YES);
        const CSoundListExport::SOutcome outcome =
            CSoundListExport(m_command, prompt).Write(m_folder.Path("out"), m_day);
        // The other two lists cannot be made in this folder either, which gives three failures.
        // They stand in partition order, so the piano list is at index 1.
        return outcome.failures.size() == 3 && outcome.failures[1].first == path &&
               outcome.failures[1].second == "Unable to open stream" && Sorvel::Test::ReadFile(path) == older;
    }));
    ::chmod(m_folder.Path("out").utf8_str(), 0755);
    EXPECT_EQ(Sorvel::Test::ReadFile(path), older);
}

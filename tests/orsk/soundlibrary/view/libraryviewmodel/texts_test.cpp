// The texts the sound-library views show: sizes, row states, download rows and notices.
#include <gtest/gtest.h>

#include "orsk/soundlibrary/view/libraryviewmodel/downloadrow.h"
#include "orsk/soundlibrary/view/libraryviewmodel/librarypartition.h"
#include "orsk/soundlibrary/view/libraryviewmodel/panelmessage.h"
#include "orsk/soundlibrary/view/libraryviewmodel/rowlook.h"
#include "orsk/soundlibrary/view/libraryviewmodel/sizetext.h"

using namespace Orsk::SoundLibrary;
using namespace Orsk::SoundLibrary::View;

// Bytes are cut to whole kilobytes, never rounded up, so 1023 gives 0 kB. The unit changes above
// 1024 kB: 1049599 bytes are still 1024 kB, and one byte more makes 1025 kB, shown as 1 MB. There
// is no larger unit, so 3 GB reads 3072 MB.
TEST(SizeText, ListSizesSwitchToMegabytesAbove1024Kilobytes)
{
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 kB"}, {1023, "0 kB"}, {1024, "1 kB"}, {1048576, "1024 kB"}, {1049599, "1024 kB"},
        {1049600, "1 MB"}, {3LL * 1024 * 1024 * 1024, "3072 MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSize(c.bytes), c.text) << c.bytes;
}

// The switch comes earlier than in the list: 1024000 bytes are 1000 kB and stay, 1025024 are 1001
// kB and become 1.0 MB. The expected texts agree with kilobytes divided by 1000 and cut to tenths:
// 5500000 bytes are 5371 kB, shown as 5.3.
TEST(SizeText, ProgressShowsTenthsOfMegabytesAbove1000Kilobytes)
{
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 kB"}, {1024000, "1000 kB"}, {1025024, "1.0 MB"}, {1536000, "1.5 MB"}, {5500000, "5.3 MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatProgressSize(c.bytes), c.text) << c.bytes;
}

// The total decides the text as long as it is not negative, so 0 is a known size and gives "0 B"
// even with 10 bytes done. A total of -1 falls back to the bytes done, and when these are negative
// too, question marks are shown. Up to 1024 the size is in bytes; from there it is cut to whole
// units, so 2000 gives 1 kB.
TEST(SizeText, DownloadSizesFallBackToTheBytesDone)
{
    const struct {
        std::int64_t total;
        std::int64_t done;
        const char* text;
    } cases[] = {
        {1024, 0, "1024 B"}, {1025, 0, "1 kB"}, {1048576, 0, "1024 kB"}, {1025 * 1024, 0, "1 MB"},
        {2000, 500, "1 kB"}, {-1, 700, "700 B"}, {-1, -1, "???"}, {0, 10, "0 B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDownloadSize(c.total, c.done), c.text) << c.total << " " << c.done;
}

TEST(SizeText, PercentOfLargeFilesDoesNotOverflow)
{
    // Half of this size times 100 is 15728640000, more than 32 bits hold, so the product has to be
    // formed in 64 bits.
    const std::int64_t size = 300LL * 1024 * 1024;
    EXPECT_EQ(PercentOf(size / 2, size), 50);
    EXPECT_EQ(PercentOf(size, size), 100);
    // A size of 0 must give 0 percent rather than a division by zero.
    EXPECT_EQ(PercentOf(5, 0), 0);
}

// Facts may hold together, and the text follows a fixed rank: a failure hides a finished download,
// and that hides a place in the queue. The failed row sets its own flag and is not bold, unlike
// the finished, running and queued ones.
TEST(RowLook, StatusTextTakesTheFirstFactThatApplies)
{
    SRowFacts failedAndDone;
    failedAndDone.downloadFailed = true;
    failedAndDone.downloadDone = true;
    SRowFacts done;
    done.downloadDone = true;
    done.queued = true;
    SRowFacts running;
    running.downloading = true;
    // 50 MB of 200 MB give the 25% expected below.
    running.received = 50LL * 1024 * 1024;
    running.size = 200LL * 1024 * 1024;
    SRowFacts unknownSize;
    unknownSize.downloading = true;
    unknownSize.received = 5500000;
    // No percentage can be formed from a size of 0, so the row shows the amount received, in the
    // format of FormatProgressSize().
    unknownSize.size = 0;
    SRowFacts queued;
    queued.queued = true;
    const struct {
        SRowFacts facts;
        const char* status;
        bool bold;
        bool failed;
    } cases[] = {
        {failedAndDone, "Download Fail", false, true},
        {done, "Download Done", true, false},
        {running, "Downloading... (25%)", true, false},
        {unknownSize, "Downloading... 5.3 MB", true, false},
        {queued, "Queued", true, false},
        {SRowFacts(), "", false, false},
    };
    for (const auto& c : cases) {
        const SRowLook look = LookOfRow(c.facts, "1.0");
        EXPECT_EQ(look.status, c.status);
        EXPECT_EQ(look.bold, c.bold) << c.status;
        EXPECT_EQ(look.failed, c.failed) << c.status;
    }
}

// The star marks a version newer than the instrument's. Once this very version is on the
// instrument, the star goes and the instrument mark takes its place.
TEST(RowLook, VersionIsStarredOnlyWhenTheInstrumentHoldsAnOlderOne)
{
    SRowFacts newer;
    newer.newerThanInstrument = true;
    EXPECT_EQ(LookOfRow(newer, "5.1").version, "5.1*");
    // The newer flag stays set on purpose, which shows that being on the instrument wins over it.
    newer.onInstrument = true;
    EXPECT_EQ(LookOfRow(newer, "5.1").version, "5.1");
    EXPECT_TRUE(LookOfRow(newer, "5.1").instrumentMark);
    EXPECT_FALSE(LookOfRow(newer, "5.1").cacheMark);
}

// Partition names and library names are two sets: "Samp Lib" becomes "sample", and an unknown name
// such as "Program" comes back unchanged. The check for a library partition respects case, so the
// library name "piano" is not taken for the partition "Piano".
TEST(LibraryPartition, NamesTheLibraryOfAPartition)
{
    EXPECT_EQ(LibraryNameForPartition("Samp Lib"), "sample");
    EXPECT_EQ(LibraryNameForPartition("Piano"), "piano");
    EXPECT_EQ(LibraryNameForPartition("Program"), "Program");
    EXPECT_TRUE(IsLibraryPartition("Piano"));
    EXPECT_FALSE(IsLibraryPartition("piano"));
}

// The percentage needs a positive size: 500 of 2000 gives 25%, while sizes of 0 and -1 leave it
// out. A queued entry shows none either, although 1000 of 4000 bytes are done. The size column
// follows the rule of FormatDownloadSize(), so 4000 reads 3 kB. A reason is added after a colon
// when there is one, and a state outside the known values gives "Unknown Status" and an inactive
// row.
TEST(DownloadRow, ShowsStateProgressAndWeight)
{
    const auto entry = [](EDownloadState state, int size, int done, const char* type = "piano",
                          const char* reason = "") {
        SDownloadStatus status;
        status.m_reason = reason;
        status.m_displayName = "Concert";
        status.m_bankName = "Grand";
        status.m_libraryType = type;
        status.m_state = state;
        status.m_size = size;
        status.m_done = done;
        return status;
    };
    const struct {
        SDownloadStatus entry;
        const char* status;
        const char* size;
        bool active;
    } cases[] = {
        {entry(DOWNLOAD_RUNNING, 2000, 500), "Downloading (25%)", "1 kB", true},
        {entry(DOWNLOAD_RUNNING, 0, 500), "Downloading", "0 B", true},
        {entry(DOWNLOAD_RUNNING, -1, 500), "Downloading", "500 B", true},
        {entry(DOWNLOAD_RUNNING, -1, -1), "Downloading", "???", true},
        {entry(DOWNLOAD_TRANSFERRING, 4000, 1000), "Transfer To Instrument (25%)", "3 kB", true},
        {entry(DOWNLOAD_QUEUED, 4000, 1000), "Queued", "3 kB", true},
        {entry(DOWNLOAD_TRANSFERRED, 4000, 4000), "Transfer Complete", "3 kB", false},
        {entry(DOWNLOAD_ABORTED, 10, 0), "Aborted", "10 B", false},
        // A failure says why, where the reason is known.
        {entry(DOWNLOAD_TRANSFER_ERROR, 10, 0, "piano", "File system is full"), "Transfer Error: File system is full",
         "10 B", false},
        {entry(DOWNLOAD_FAILED, 10, 0, "piano", "Error = 7"), "Download Failed: Error = 7", "10 B", false},
        {entry(DOWNLOAD_TRANSFER_ERROR, 10, 0), "Transfer Error", "10 B", false},
        {entry(static_cast<EDownloadState>(12), 10, 0), "Unknown Status", "10 B", false},
    };
    for (const auto& c : cases) {
        const SDownloadRow row = SDownloadRow::For(c.entry);
        EXPECT_EQ(row.status, c.status);
        EXPECT_EQ(row.size, c.size) << c.status;
        EXPECT_EQ(row.active, c.active) << c.status;
        EXPECT_EQ(row.name, "Concert");
        EXPECT_EQ(row.category, "Grand");
    }
    // The type is shown with a capital first and small letters after it, whatever case it arrives
    // in; an empty type stays empty.
    EXPECT_EQ(SDownloadRow::For(entry(DOWNLOAD_DONE, 1, 1, "SAMPLE")).type, "Sample");
    EXPECT_EQ(SDownloadRow::For(entry(DOWNLOAD_DONE, 1, 1, "")).type, "");
}

// Entries are kept oldest first and the rows turn them round. Running, queued and waiting entries
// do not count as finished, whereas an error does, so a failed transfer is enough to allow
// clearing.
TEST(DownloadRow, NewestFirstAndClearOnlyWithAFinishedEntry)
{
    std::vector<SDownloadStatus> entries(3);
    entries[0].m_displayName = "old";
    entries[0].m_state = DOWNLOAD_RUNNING;
    entries[1].m_displayName = "mid";
    entries[1].m_state = DOWNLOAD_QUEUED;
    entries[2].m_displayName = "new";
    entries[2].m_state = DOWNLOAD_WAITING;
    const auto rows = DownloadRows(entries);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "new");
    EXPECT_EQ(rows[2].name, "old");
    EXPECT_FALSE(HasFinishedDownload(entries));
    entries[1].m_state = DOWNLOAD_TRANSFER_ERROR;
    EXPECT_TRUE(HasFinishedDownload(entries));
    EXPECT_FALSE(HasFinishedDownload({}));
}

// The second argument fills the name or path into the text, and the two numbers are the megabytes
// free and required, as a refused STransferPlan carries them. Captions and icons depend on the
// message; the one about space has an empty caption.
TEST(PanelMessage, FillsTextsAndCaptions)
{
    const auto space = MakePanelMessage(MESSAGE_NO_SPACE, {}, 100, 150);
    EXPECT_EQ(space.text, "Not enough available space in partition. 100 MB free. 150 MB required");
    EXPECT_EQ(space.caption, "");
    const auto busy = MakePanelMessage(MESSAGE_SUBSTITUTE_BUSY, "Lunder 6");
    EXPECT_EQ(busy.text, "Substitute not available. Lunder 6 is busy");
    EXPECT_EQ(busy.caption, "Info");
    const auto restore = MakePanelMessage(MESSAGE_RESTORE_REFUSED, "/c/a.upno");
    EXPECT_EQ(restore.text, "Unable to restore /c/a.upno");
    EXPECT_EQ(restore.icon, Orsk::Prompt::ICON_ERROR);
    const auto refused = MakePanelMessage(MESSAGE_TRANSFER_REFUSED);
    EXPECT_EQ(refused.caption, "Transfer error");
    EXPECT_EQ(refused.icon, Orsk::Prompt::ICON_ERROR);
}

// The first URL is the file left out, the second the one that takes the name. Host and escapes
// disappear from the text: %C3%85 are the two UTF-8 bytes of one letter, %23 becomes "#", and %25
// becomes a plain "%" that is not decoded again. The name on the instrument is the file name
// without its extension.
TEST(PanelMessage, ANamesakeLeftOutIsNamedWithBothFoldersAndTheWayOn)
{
    const auto line = NamesakeLine("https://host/%C3%85lesund%20Extra/50%25%20Soft/Warm%20Grand.usmp",
                                   "https://host/Studio%20%233/Grand/Warm%20Grand.usmp", "sample");
    const wxString expected = wxString::FromUTF8(
        "\"Warm Grand.usmp\" from /Ålesund Extra/50% Soft/ is not transferred: the instrument keeps one sample of a "
        "name, and \"Warm Grand.usmp\" from /Studio #3/Grand/, which you chose as well, takes the name \"Warm Grand\" "
        "there. Transfer it on its own to replace that sample.");
    EXPECT_EQ(line, expected);
    // The box shows the lines as they are: a "%" in a folder's name is no format.
    EXPECT_EQ(MakePanelMessage(MESSAGE_NAMESAKES_LEFT_OUT, line).text, expected);
    EXPECT_EQ(MakePanelMessage(MESSAGE_NAMESAKES_LEFT_OUT, line).caption, "Transfer");
    // A piano's file name reads with blanks, and a file without a folder by its name alone.
    EXPECT_EQ(NamesakeLine("file://Soft_Felt.upno", "https://host/a/Soft_Felt.upno", "piano"),
              "\"Soft Felt.upno\" is not transferred: the instrument keeps one piano of a name, and \"Soft Felt.upno\" "
              "from /a/, which you chose as well, takes the name \"Soft Felt\" there. Transfer it on its own to "
              "replace that piano.");
}

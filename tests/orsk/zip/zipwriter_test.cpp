/*
 * Writes archives with CZipWriter and reads them back with CZipReader, and with unzip where it is
 * installed. An entry goes through BeginEntry, WriteAt at chosen positions and EndEntry; Commit
 * then puts the archive at its path. The tests cover writes out of order, dropped entries, writers
 * that are given up, a disk that refuses data and a very large number of entries.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include <wx/datetime.h>
#include <wx/wfstream.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/zip/ziparchive.h"
#include "orsk/zip/zipreader.h"
#include "orsk/zip/zipwriter.h"
#include "tests/orsk/zip/zipprogress.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/shellcommand.h"

using namespace Orsk::Zip;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::CZipProgress;
using Sorvel::Test::HasTool;
using Sorvel::Test::Quoted;
using Sorvel::Test::ReadFile;
using Sorvel::Test::RunShell;

namespace {

// An odd second, which the two-second steps of a zip time cannot hold: the time is stored as
// 12:00:04 with the marker '1'.
const wxDateTime kWrittenAtOddSecond(1, wxDateTime::Jan, 2020, 12, 0, 5);
const wxString kNonAscii = wxString::FromUTF8("Piano/Se\xC3\xB1or Tango#1.upno");

// data[i] is the content of entries[i].
struct SRead {
    std::vector<SZipEntry> entries;
    std::vector<std::string> data;
};

// The archive as the program's own reader sees it: every entry's data checked against its CRC.
SRead ReadAll(const wxString& archive)
{
    SRead read;
    wxFileInputStream input(archive);
    CZipReader reader(input);
    EXPECT_TRUE(reader.ReadDirectory()) << reader.GetError();
    read.entries = reader.GetEntries();
    for (const SZipEntry& entry : read.entries) {
        std::string data;
        // The callback returns true to ask for the next block. A failed copy is reported without
        // leaving the loop, so data still gets an element and the indexes stay in step.
        EXPECT_EQ(reader.CopyEntry(entry,
                                   [&data](const char* block, std::size_t size) {
                                       data.append(block, size);
                                       return true;
                                   }),
                  CZipReader::Copy_Done)
            << entry.name << ": " << reader.GetError();
        read.data.push_back(data);
    }
    return read;
}

void ExpectUnzipAccepts(const wxString& archive)
{
    // Without unzip the check is left out, not the whole test: the program's own reader has
    // already judged the archive.
    if (!HasTool("unzip"))
        return;
    const auto run = RunShell("LC_ALL=C.UTF-8 unzip -t " + Quoted(archive));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("No errors detected"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;
}

// Returns how many bytes the writer took; an entry that is no longer open takes 0.
std::size_t WriteString(CZipWriter& writer, CZipWriter::EntryId entry, std::uint64_t at, const std::string& text)
{
    return writer.WriteAt(entry, at, text.data(), text.size());
}

} // namespace

// Entries written the ways a container is: front to back, with a head left open and written
// last, and with writes that go back into the data; each reads back whole with a true CRC,
// through the program's reader and a standard unzip.
TEST(CZipWriter, StreamedEntriesReadBackWholeHoweverTheyWereWritten)
{
    CScratchFolder scratch;
    const wxString path = scratch.Path("streamed.zip");
    const std::string payload(150000, 'p');
    const std::string head = "HEAD-0123456789-HEAD-0123456789-HEAD-0123456";  // 44 bytes
    struct SCase {
        const char* what;
        wxString name;
        std::vector<std::pair<std::uint64_t, std::string>> writes;
        std::string expected;
    };
    // Writes are applied in the order listed, and later ones win: "XY" at 2 replaces the third and
    // fourth "a", giving aaXYaabbbb. In the second case the payload starts at 44, leaving room for
    // the 44-byte head that follows last.
    const std::vector<SCase> cases = {
        {"front to back", "Piano/Grand.upno", {{0, "abc"}, {3, payload}}, "abc" + payload},
        {"head written last", kNonAscii, {{44, payload}, {44 + payload.size(), "tail"}, {0, head}},
         head + payload + "tail"},
        {"a write back into the data", "Samples/Back.usmp", {{0, "aaaaaa"}, {6, "bbbb"}, {2, "XY"}}, "aaXYaabbbb"},
        {"a gap left as zeros", "Samples/Gap.usmp", {{4, "data"}}, std::string(4, '\0') + "data"},
        {"empty", "Empty/None.bin", {}, ""},
    };
    CZipWriter writer(path);
    ASSERT_TRUE(writer.IsOk()) << writer.GetError();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CZipWriter::EntryId entry = writer.BeginEntry(c.name);
        ASSERT_NE(entry, CZipWriter::kNoEntry);
        for (const auto& [at, text] : c.writes)
            ASSERT_EQ(WriteString(writer, entry, at, text), text.size());
        // The length is the furthest position written, not the sum of the writes: 10 in the case
        // of aaXYaabbbb, though 12 bytes were passed in.
        EXPECT_EQ(writer.GetEntryLength(entry), c.expected.size());
        // Filled with question marks, so that a byte ReadAt did not deliver shows up. The entry is
        // still open here, so what was written must be readable before EndEntry.
        std::string back(c.expected.size(), '?');
        EXPECT_EQ(writer.ReadAt(entry, 0, back.data(), back.size()), back.size());
        EXPECT_EQ(back, c.expected);
        ASSERT_TRUE(writer.EndEntry(entry, kWrittenAtOddSecond));
    }
    ASSERT_TRUE(writer.Commit()) << writer.GetError();

    const SRead read = ReadAll(path);
    ASSERT_EQ(read.entries.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(read.entries[i].name, cases[i].name);
        EXPECT_EQ(read.data[i], cases[i].expected);
        // Computed afresh from the expected bytes: a checksum summed up in the order of the writes
        // would be wrong for an entry that was written out of order.
        EXPECT_EQ(read.entries[i].crc, crc32(0, reinterpret_cast<const Bytef*>(cases[i].expected.data()),
                                             static_cast<uInt>(cases[i].expected.size())));
        EXPECT_EQ(read.entries[i].GetTimeMarker(), '1');
        EXPECT_EQ(read.entries[i].time, wxDateTime(1, wxDateTime::Jan, 2020, 12, 0, 4));
    }
    ExpectUnzipAccepts(path);
    // Extracted, the odd second comes back.
    CZipProgress progress;
    // Extraction has to join the stored second 4 and the marker to get back to 5.
    CZipArchive archive(path, &progress);
    ASSERT_EQ(archive.Extract(scratch.Path("out")), CZipArchive::Result_Done) << archive.GetErrorDetail();
    EXPECT_EQ(Orsk::FileSystem::GetModificationTime(scratch.Path("out/" + kNonAscii)), kWrittenAtOddSecond);
}

// A file fetched again after a fault, or one that failed, leaves nothing of its first try.
TEST(CZipWriter, ADroppedEntryLeavesNothingAndItsNameCanBeUsedAgain)
{
    CScratchFolder scratch;
    const wxString path = scratch.Path("retry.zip");
    CZipWriter writer(path);
    const CZipWriter::EntryId kept = writer.BeginEntry("A/kept.bin");
    WriteString(writer, kept, 0, "kept");
    ASSERT_TRUE(writer.EndEntry(kept, kWrittenAtOddSecond));

    const CZipWriter::EntryId first = writer.BeginEntry("A/again.bin");
    // Long enough that leftovers of the dropped try would be plain to see in the archive.
    WriteString(writer, first, 0, std::string(100000, 'x'));
    writer.DropEntry(first);
    EXPECT_FALSE(writer.IsOpen(first));
    EXPECT_EQ(WriteString(writer, first, 0, "late"), 0u) << "a dropped entry takes nothing";

    const CZipWriter::EntryId second = writer.BeginEntry("A/again.bin");
    ASSERT_NE(second, CZipWriter::kNoEntry);
    WriteString(writer, second, 0, "second");
    // Beginning an entry while one is open drops the open one.
    const CZipWriter::EntryId open = writer.BeginEntry("A/open.bin");
    WriteString(writer, open, 0, std::string(5000, 'o'));
    // Beginning A/open.bin has dropped this entry, so there is nothing left to end. Beginning the
    // third one drops A/open.bin in turn, which is why that name is missing from the archive.
    EXPECT_FALSE(writer.EndEntry(second, kWrittenAtOddSecond));
    const CZipWriter::EntryId third = writer.BeginEntry("A/again.bin");
    WriteString(writer, third, 0, "third");
    ASSERT_TRUE(writer.EndEntry(third, kWrittenAtOddSecond));
    // Unlike a dropped entry, one that was ended keeps its name taken.
    EXPECT_EQ(writer.BeginEntry("A/kept.bin"), CZipWriter::kNoEntry) << "two entries of one name";
    EXPECT_EQ(writer.BeginEntry(""), CZipWriter::kNoEntry);
    ASSERT_TRUE(writer.IsOk()) << "a refused name does not fail the archive";
    ASSERT_TRUE(writer.Commit()) << writer.GetError();

    const SRead read = ReadAll(path);
    // Five entries were begun, but only two were ended successfully.
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].name, "A/kept.bin");
    EXPECT_EQ(read.data[0], "kept");
    EXPECT_EQ(read.entries[1].name, "A/again.bin");
    EXPECT_EQ(read.data[1], "third");
    ExpectUnzipAccepts(path);
}

// Until Commit the archive at the path stays as it was, and a writer given up leaves no
// temporary beside it.
TEST(CZipWriter, AnArchiveNotCommittedLeavesThePreviousOneAndNoTemporary)
{
    CScratchFolder scratch;
    const wxString path = scratch.Write("old.zip", "old archive");
    const auto before = scratch.List();
    for (const bool abandon : {false, true}) {
        SCOPED_TRACE(abandon ? "abandoned" : "deleted");
        // Held by pointer so that the test decides when the writer is destroyed and can look at
        // the folder right after.
        auto writer = std::make_unique<CZipWriter>(path);
        const CZipWriter::EntryId entry = writer->BeginEntry("a.bin");
        WriteString(*writer, entry, 0, "new");
        ASSERT_TRUE(writer->EndEntry(entry, kWrittenAtOddSecond));
        // Abandon removes the temporary at once and leaves the writer unusable; in the other round
        // the destructor alone has to clean up.
        if (abandon) {
            writer->Abandon();
            EXPECT_FALSE(writer->IsOk());
            EXPECT_FALSE(writer->Commit());
            EXPECT_EQ(scratch.List(), before) << "gone at once, before the writer is";
        }
        writer.reset();
        EXPECT_EQ(ReadFile(path), "old archive");
        EXPECT_EQ(scratch.List(), before);
    }
    // The constructor does not throw when the folder is missing. The failure has to be asked for
    // with IsOk, and the writer then refuses new entries.
    CZipWriter missing(scratch.Path("no/such/folder/a.zip"));
    EXPECT_FALSE(missing.IsOk());
    EXPECT_FALSE(missing.GetError().empty());
    EXPECT_EQ(missing.BeginEntry("a.bin"), CZipWriter::kNoEntry);
}

// The bytes reach the disk behind the calls: a disk that refuses them fails the writer by the
// time it is asked to wait for them or to commit, with the disk's error, the archive at the
// path as it was and no temporary beside it.
TEST(CZipWriter, ADiskThatRefusesTheBytesBehindFailsTheWriterAndLeavesNothing)
{
    CScratchFolder scratch;
    const wxString path = scratch.Write("old.zip", "old archive");
    const auto before = scratch.List();
    const std::string block(64 * 1024, 'x');
    for (const bool awaited : {true, false}) {
        SCOPED_TRACE(awaited ? "awaited" : "committed");
        CZipWriter writer(path);
        {
            // The limit of 100 KiB lies within the second block of 64 KiB, and four blocks are
            // offered. The limit object ends with these braces, before the checks that follow.
            const Sorvel::Test::CFileSizeLimit full(100 * 1024);
            const CZipWriter::EntryId entry = writer.BeginEntry("a.bin");
            // The error may surface during any of these calls, since the bytes are written behind
            // them, so the loop also ends once the writer has failed, and the number of bytes
            // taken is not checked.
            for (std::uint64_t at = 0; at < 4 * block.size() && writer.IsOk(); at += block.size())
                WriteString(writer, entry, at, block);
            // One round waits for the writes and must learn of the failure there. The other ends
            // the entry without judging the answer and leaves it to Commit to report.
            if (awaited)
                EXPECT_FALSE(writer.AwaitWrites());
            else
                writer.EndEntry(entry, kWrittenAtOddSecond);
            EXPECT_FALSE(writer.Commit());
        }
        EXPECT_FALSE(writer.IsOk());
        EXPECT_NE(writer.GetError().Find("(the disk may be full)"), wxNOT_FOUND) << writer.GetError();
        EXPECT_EQ(ReadFile(path), "old archive");
        EXPECT_EQ(scratch.List(), before);
    }
}

// Past 65,534 entries the count no longer fits the classic end record: the Zip64 records carry
// it, and both readers still find every entry.
TEST(CZipWriter, ManyEntriesAreCountedInZip64Records)
{
    CScratchFolder scratch;
    const wxString path = scratch.Path("many.zip");
    // 65,537 entries: a 16-bit count would wrap round to 1. They are all empty, so that the number
    // alone is what is tested.
    constexpr std::size_t kCount = 0xFFFF + 2;
    CZipWriter writer(path);
    for (std::size_t i = 0; i < kCount; ++i) {
        const CZipWriter::EntryId entry = writer.BeginEntry(wxString::Format("f/%zu", i));
        ASSERT_NE(entry, CZipWriter::kNoEntry);
        ASSERT_TRUE(writer.EndEntry(entry, kWrittenAtOddSecond));
    }
    ASSERT_TRUE(writer.Commit()) << writer.GetError();
    wxFileInputStream input(path);
    CZipReader reader(input);
    ASSERT_TRUE(reader.ReadDirectory()) << reader.GetError();
    // Has to hold before back() is called, which needs a list that is not empty.
    ASSERT_EQ(reader.GetEntries().size(), kCount);
    EXPECT_EQ(reader.GetEntries().back().name, wxString::Format("f/%zu", kCount - 1));
    ExpectUnzipAccepts(path);
}

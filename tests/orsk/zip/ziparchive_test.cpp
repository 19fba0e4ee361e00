/*
 * Runs CZipArchive on real files in a scratch folder: archives are created from a small tree, then
 * read through CZipReader or extracted, and compared in content, names, times and reported
 * progress. Failures are provoked from outside, by a file size limit, by a progress object that
 * cancels at a chosen report, or by a child process stopped in the middle of a run. Several tests
 * also look at what is left on disk, because an interrupted run must leave neither a half-written
 * file nor a changed old archive.
 */
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/wfstream.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/nativepath.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/filesystem/atomic/tempjournal.h"
#include "orsk/filesystem/tempsweep.h"
#include "orsk/zip/ziparchive.h"
#include "orsk/zip/zipreader.h"
#include "tests/orsk/zip/zipprogress.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/killedchild.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Zip;
using namespace Orsk::FileSystem;
using Sorvel::Test::CFileSizeLimit;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::CZipProgress;
using Sorvel::Test::ReadFile;

namespace {

// Hands every report on, telling first on which thread it came.
class CThreadCheckingProgress : public IZip {
public:
    CThreadCheckingProgress(IZip& reports, std::function<void()> check) : m_reports(reports), m_check(std::move(check)) {}
    Orsk::Progress::EProgressAnswer OnProgress(double percent) override
    {
        // Runs on whichever thread made the call, before the report is passed on, so the check
        // sees the thread the archive really reported from.
        m_check();
        // The wrapped object's answer goes back unchanged; otherwise its cancel would never reach
        // the archive.
        return m_reports.OnProgress(percent);
    }

private:
    // Held by reference, so the wrapped object has to outlive this one.
    IZip& m_reports;
    std::function<void()> m_check;
};

// Zip entries keep DOS times, which count seconds in steps of two: 12:00:05 fits only as 12:00:04
// with the odd second kept elsewhere, while 12:00:06 fits as it is.
const wxDateTime kOddSecond(1, wxDateTime::Jan, 2020, 12, 0, 5);
const wxDateTime kEvenSecond(1, wxDateTime::Jan, 2020, 12, 0, 6);
const std::string kLarge(200 * 1000 + 7, 'L');   // several blocks, not a multiple of one

// A backup-like tree: nested folders, a name beyond ASCII, an empty file, a large file.
wxArrayString MakeTree(const CScratchFolder& scratch)
{
    // The order of adding becomes the order of the entries in the archive; the tests that look at
    // entries[0] and entries[1] depend on it.
    wxArrayString files;
    files.Add(scratch.Write("src/Piano/Grand.upno", "grand"));
    files.Add(scratch.Write("src/Samp Lib/" + wxString::FromUTF8("\xC3\xA9t\xC3\xA9.usmp"), "ete"));
    files.Add(scratch.Write("src/empty.bin", ""));
    files.Add(scratch.Write("src/large.bin", kLarge));
    // Set after the contents are written, because writing would move the modification time again.
    SetFileTimes(files[0], kOddSecond, kOddSecond, kOddSecond);
    SetFileTimes(files[1], kEvenSecond, kEvenSecond, kEvenSecond);
    return files;
}

std::vector<SZipEntry> ReadEntries(const wxString& archive)
{
    wxFileInputStream input(archive);
    CZipReader reader(input);
    // EXPECT_TRUE rather than ASSERT_TRUE, since gtest's ASSERT macros return without a value and
    // cannot stand in a function that returns one. The test goes on after a failure here, so
    // callers check the number of entries before they index them.
    EXPECT_TRUE(reader.ReadDirectory()) << reader.GetError();
    return reader.GetEntries();
}

wxArrayString One(const wxString& path)
{
    wxArrayString files;
    files.Add(path);
    return files;
}

} // namespace

TEST(CZipArchive, RoundTripKeepsContentNamesAndTimesToTheSecond)
{
    CScratchFolder scratch;
    const wxArrayString files = MakeTree(scratch);
    CZipProgress progress;
    CZipArchive archive(scratch.Path("backup.zip"), &progress);
    // The base folder is cut from each path, so "src/Piano/Grand.upno" is stored as
    // "Piano/Grand.upno" and comes out below "out" without "src".
    ASSERT_EQ(archive.Create(files, scratch.Path("src")), CZipArchive::Result_Done) << archive.GetErrorDetail();
    EXPECT_TRUE(progress.IsSteady());
    EXPECT_EQ(progress.m_reports.back(), 100.0);

    // A progress of its own, because the reports pile up in m_reports: back() must be the
    // extraction's last report, not the 100 left from creating.
    CZipProgress extractProgress;
    CZipArchive reader(scratch.Path("backup.zip"), &extractProgress);
    ASSERT_EQ(reader.Extract(scratch.Path("out")), CZipArchive::Result_Done) << reader.GetErrorDetail();
    EXPECT_TRUE(extractProgress.IsSteady());
    EXPECT_EQ(extractProgress.m_reports.back(), 100.0);

    EXPECT_EQ(ReadFile(scratch.Path("out/Piano/Grand.upno")), "grand");
    EXPECT_EQ(ReadFile(scratch.Path("out/Samp Lib/" + wxString::FromUTF8("\xC3\xA9t\xC3\xA9.usmp"))), "ete");
    EXPECT_TRUE(FileExists(scratch.Path("out/empty.bin")));
    EXPECT_EQ(ReadFile(scratch.Path("out/large.bin")), kLarge);
    // The odd second survives the trip: 12:00:04 in the entry's time plus the "1" in its extra
    // field gives 12:00:05 again.
    EXPECT_EQ(GetModificationTime(scratch.Path("out/Piano/Grand.upno")), kOddSecond);
    EXPECT_EQ(GetModificationTime(scratch.Path("out/Samp Lib/" + wxString::FromUTF8("\xC3\xA9t\xC3\xA9.usmp"))), kEvenSecond);
}

TEST(CZipArchive, EntriesAreStoredWithTheTimeMarker)
{
    CScratchFolder scratch;
    const wxArrayString files = MakeTree(scratch);
    CZipProgress progress;
    ASSERT_EQ(CZipArchive(scratch.Path("a.zip"), &progress).Create(files, scratch.Path("src")), CZipArchive::Result_Done);

    const std::vector<SZipEntry> entries = ReadEntries(scratch.Path("a.zip"));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "Piano/Grand.upno");
    // The extra field holds the second that the two-second step loses: 5 becomes 4 and "1", and 6
    // stays 6 with "0".
    EXPECT_EQ(entries[0].extra, "1");
    EXPECT_EQ(entries[0].time, wxDateTime(1, wxDateTime::Jan, 2020, 12, 0, 4));
    EXPECT_EQ(entries[1].extra, "0");
    EXPECT_EQ(entries[1].time, kEvenSecond);
    EXPECT_EQ(entries[1].flags & 0x0800, 0x0800);   // UTF-8 name
    for (const SZipEntry& entry : entries) {
        // Method 0 stores the bytes uncompressed, so both sizes must agree, for the empty file as
        // 0 and 0.
        EXPECT_EQ(entry.method, 0) << entry.name;
        EXPECT_EQ(entry.compressedSize, entry.size) << entry.name;
    }
}

// Times the zip format cannot hold are stored at the nearest end of its range, never
// wrapped into another century.
TEST(CZipArchive, TimesOutsideTheZipRangeAreHeldAtItsEnds)
{
    // The DOS date has seven bits for the years since 1980, so 1980 + 127 = 2107 is the last year,
    // and the two-second step makes 58 its last second.
    const wxDateTime first(1, wxDateTime::Jan, 1980, 0, 0, 0);
    const wxDateTime last(31, wxDateTime::Dec, 2107, 23, 59, 58);
    const struct {
        wxDateTime time;
        wxDateTime stored;
    } cases[] = {
        {wxDateTime(2, wxDateTime::Jan, 1970, 10, 0, 0), first},
        {wxDateTime(31, wxDateTime::Dec, 1979, 23, 59, 59), first},
        {first, first},
        {wxDateTime(20, wxDateTime::Jan, 2038, 3, 14, 8), wxDateTime(20, wxDateTime::Jan, 2038, 3, 14, 8)},
        {last, last},
        {wxDateTime(1, wxDateTime::Jan, 2108, 0, 0, 0), last},
        {wxDateTime(1, wxDateTime::Jan, 2200, 0, 0, 0), last},
    };
    // The 2038 row lies a day past the end of signed 32-bit Unix time but well inside the zip
    // range, so it must come through unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.FormatISOCombined());
        CScratchFolder scratch;
        const wxString file = scratch.Write("src/a.bin", "a");
        // Asserted because a file system that refused the time would leave the file with its time
        // of writing, and the comparisons below would mean nothing.
        ASSERT_TRUE(SetFileTimes(file, c.time, c.time, c.time));
        CZipProgress progress;
        ASSERT_EQ(CZipArchive(scratch.Path("a.zip"), &progress).Create(One(file), scratch.Path("src")),
                  CZipArchive::Result_Done);
        const std::vector<SZipEntry> entries = ReadEntries(scratch.Path("a.zip"));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].time, c.stored);
        // The stored times are all even seconds. 23:59:59 in 1979 is the telling row: its odd
        // second must not survive as a "1" once the time is moved to the start of 1980.
        EXPECT_EQ(entries[0].extra, "0");
        ASSERT_EQ(CZipArchive(scratch.Path("a.zip"), &progress).Extract(scratch.Path("out")),
                  CZipArchive::Result_Done);
        EXPECT_EQ(GetModificationTime(scratch.Path("out/a.bin")), c.stored);
    }
}

// With nothing but empty files the total is 0 bytes, and a percentage worked out as done / total
// would be 0 / 0, which is NaN in floating point. The last report must still be 100.
TEST(CZipArchive, EmptyFilesOnlyReportNoNaN)
{
    CScratchFolder scratch;
    wxArrayString files;
    files.Add(scratch.Write("src/a", ""));
    files.Add(scratch.Write("src/b", ""));
    CZipProgress progress;
    ASSERT_EQ(CZipArchive(scratch.Path("a.zip"), &progress).Create(files, scratch.Path("src")), CZipArchive::Result_Done);
    EXPECT_TRUE(progress.IsSteady());
    EXPECT_EQ(progress.m_reports.back(), 100.0);

    CZipProgress extract;
    ASSERT_EQ(CZipArchive(scratch.Path("a.zip"), &extract).Extract(scratch.Path("out")), CZipArchive::Result_Done);
    EXPECT_TRUE(extract.IsSteady());
    EXPECT_EQ(extract.m_reports.back(), 100.0);
}

TEST(CZipArchive, CreateReplacesAnExistingArchiveOnlyWhenComplete)
{
    CScratchFolder scratch;
    const wxArrayString files = MakeTree(scratch);
    const wxString path = scratch.Write("a.zip", "old archive");
    // Taken with the old archive already in place, so a clean replacement leaves the listing equal
    // and an extra file beside it shows up.
    const auto before = scratch.List();

    // The argument is the number of the report that is answered with a cancel, 1 being the first;
    // without it, as further down, the run goes to its end.
    CZipProgress cancelling(1);
    EXPECT_EQ(CZipArchive(path, &cancelling).Create(files, scratch.Path("src")), CZipArchive::Result_Cancelled);
    EXPECT_EQ(ReadFile(path), "old archive");

    CZipProgress progress;
    EXPECT_EQ(CZipArchive(path, &progress).Create(files, scratch.Path("src")), CZipArchive::Result_Done);
    EXPECT_EQ(ReadEntries(path).size(), 4u);
    EXPECT_EQ(scratch.List(), before);   // no temporary left beside the archive
}

TEST(CZipArchive, CreateFailures)
{
    CScratchFolder scratch;
    const wxString inside = scratch.Write("src/a.txt", "a");
    // This file exists and can be read, so its case can fail only for lying outside the base
    // folder; a missing file has a row of its own.
    const wxString outside = scratch.Write("elsewhere/b.txt", "b");
    struct SCase {
        const char* what;
        wxArrayString files;
        wxString archive;
    };
    const SCase cases[] = {
        {"file outside the base folder", One(outside), scratch.Path("a.zip")},
        {"missing file", One(scratch.Path("src/missing.txt")), scratch.Path("a.zip")},
        {"archive in a missing folder", One(inside), scratch.Path("missing/a.zip")},
    };
    for (const SCase& c : cases) {
        CZipProgress progress;
        CZipArchive archive(c.archive, &progress);
        EXPECT_EQ(archive.Create(c.files, scratch.Path("src")), CZipArchive::Result_Failed) << c.what;
        EXPECT_FALSE(archive.GetErrorDetail().empty()) << c.what;
        // A failed run must not leave even an empty or partly written archive under the final
        // name.
        EXPECT_FALSE(FileExists(c.archive)) << c.what;
    }
}

TEST(CZipArchive, FullDiskFailsAndKeepsTheOldArchive)
{
    CScratchFolder scratch;
    const wxArrayString files = MakeTree(scratch);
    const wxString path = scratch.Write("a.zip", "old archive");
    const auto before = scratch.List();
    CZipProgress progress;
    CZipArchive archive(path, &progress);
    {
        // Plays the full disk. Entries are stored uncompressed, so the 200,007 bytes of kLarge
        // alone go past the 100,000 allowed and the write fails partway through. The inner scope
        // ends the limit before the checks that follow.
        CFileSizeLimit limit(100 * 1000);
        EXPECT_EQ(archive.Create(files, scratch.Path("src")), CZipArchive::Result_Failed);
    }
    EXPECT_TRUE(archive.GetErrorDetail().Contains("disk")) << archive.GetErrorDetail();
    EXPECT_EQ(ReadFile(path), "old archive");
    EXPECT_EQ(scratch.List(), before);
}

TEST(CZipArchive, CancelDuringExtraction)
{
    CScratchFolder scratch;
    wxArrayString files;
    files.Add(scratch.Write("src/1-small.txt", "small"));
    files.Add(scratch.Write("src/2-large.bin", kLarge));
    files.Add(scratch.Write("src/3-last.txt", "last"));
    CZipProgress progress;
    ASSERT_EQ(CZipArchive(scratch.Path("a.zip"), &progress).Create(files, scratch.Path("src")), CZipArchive::Result_Done);

    // A cancel in the only block of a file keeps that file, complete and closed.
    CZipProgress first(1);
    // The small file fits in one block, which makes report 1. By then it is completely written, so
    // it stays, and the cancel must be obeyed before the next entry is begun.
    EXPECT_EQ(CZipArchive(scratch.Path("a.zip"), &first).Extract(scratch.Path("one")), CZipArchive::Result_Cancelled);
    EXPECT_EQ(ReadFile(scratch.Path("one/1-small.txt")), "small");
    EXPECT_FALSE(FileExists(scratch.Path("one/2-large.bin")));

    // A cancel in the middle of a file drops that file: no half file is left.
    CZipProgress middle(2);
    // Report 2 comes from the first block of the large file, when part of its 200,007 bytes is
    // still to be written. That file has to be removed, while the small one finished before it
    // stays.
    EXPECT_EQ(CZipArchive(scratch.Path("a.zip"), &middle).Extract(scratch.Path("two")), CZipArchive::Result_Cancelled);
    wxArrayString left;
    wxArrayString folders;
    ListDir(scratch.Path("two"), left, folders);
    // Asserted before left[0] is read, since an empty list has no first element.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], scratch.Path("two/1-small.txt"));
}

// The extraction on a worker: the same files as on the calling thread, the progress handed
// only to the calling thread; a cancel there stops it without leaving a half file.
TEST(CZipArchive, ExtractionOnAWorker)
{
    CScratchFolder scratch;
    wxArrayString files;
    files.Add(scratch.Write("src/1-small.txt", "small"));
    files.Add(scratch.Write("src/2-large.bin", kLarge));
    files.Add(scratch.Write("src/3-last.txt", "last"));
    CZipProgress progress;
    ASSERT_EQ(CZipArchive(scratch.Path("a.zip"), &progress).Create(files, scratch.Path("src")), CZipArchive::Result_Done);

    struct SCase {
        const char* name;
        // Counted from 1; 0 lets the run go to its end.
        int cancelAt;
        CZipArchive::EResult result;
    };
    const SCase cases[] = {
        {"to the end", 0, CZipArchive::Result_Done},
        {"cancelled at the first report", 1, CZipArchive::Result_Cancelled},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case unpacks into its own folder, so files from the whole run cannot be taken for
        // files of the cancelled one.
        const wxString folder = scratch.Path(c.cancelAt ? "cancelled" : "whole");
        const std::thread::id caller = std::this_thread::get_id();
        bool elsewhere = false;
        CZipProgress reports(c.cancelAt);
        // The flag is gathered with |=, so a single report from another thread is enough to set it
        // and later reports from the right thread cannot clear it.
        CThreadCheckingProgress checking(reports, [&] { elsewhere |= std::this_thread::get_id() != caller; });
        EXPECT_EQ(CZipArchive(scratch.Path("a.zip"), &checking).ExtractOnWorker(folder), c.result);
        EXPECT_FALSE(elsewhere) << "the progress was handed on from the worker";
        // With no report at all the thread check above would pass without having tested anything.
        EXPECT_FALSE(reports.m_reports.empty());
        wxArrayString left;
        wxArrayString folders;
        ListDir(folder, left, folders);
        // The number of files is demanded only of the whole run. For the cancelled one the loop
        // below asks that whatever is there equals its source, which a half-written file would
        // not.
        if (!c.cancelAt)
            EXPECT_EQ(left.size(), 3u);
        for (const wxString& path : left)
            EXPECT_EQ(ReadFile(path), ReadFile(scratch.Path("src/" + wxFileName(path).GetFullName()))) << path;
    }
}

TEST(CZipArchive, DestinationThatCannotBeMadeFailsBeforeWriting)
{
    CScratchFolder scratch;
    wxArrayString files;
    files.Add(scratch.Write("src/a.txt", "a"));
    CZipProgress progress;
    ASSERT_EQ(CZipArchive(scratch.Path("a.zip"), &progress).Create(files, scratch.Path("src")), CZipArchive::Result_Done);
    scratch.Write("blocker", "a file where the folder should be");

    CZipProgress extract;
    CZipArchive archive(scratch.Path("a.zip"), &extract);
    EXPECT_EQ(archive.Extract(scratch.Path("blocker/out")), CZipArchive::Result_Failed);
    // No report may have come, which shows that the run gave up on the destination before it
    // unpacked any data.
    EXPECT_TRUE(extract.m_reports.empty());
    EXPECT_FALSE(archive.GetErrorDetail().empty());
}

TEST(CZipArchive, ResultTexts)
{
    for (auto result : {CZipArchive::Result_Done, CZipArchive::Result_Failed, CZipArchive::Result_Cancelled})
        EXPECT_FALSE(CZipArchive::GetResultText(result).empty());
}

namespace {

// Calls stop at the first progress report: the program dies in the middle of the archive.
class CDieOnProgress : public IZip {
public:
    explicit CDieOnProgress(const std::function<void()>& stop) : m_stop(stop) {}
    Orsk::Progress::EProgressAnswer OnProgress(double) override
    {
        m_stop();
        return Orsk::Progress::PROGRESS_CONTINUE;
    }

private:
    // A copy, so this object does not depend on how long the caller's function object lives.
    std::function<void()> m_stop;
};

} // namespace

// A backup update killed while it unpacks the previous archive into its work folder, or while
// it writes the new archive beside the old one, leaves nothing that the next start keeps, and
// the user's archive as it was.
TEST(CZipArchive, WhatAKilledArchiveRunLeavesIsGoneAtTheNextStart)
{
    struct SCase {
        const char* what;
        bool extract;
    };
    const SCase cases[] = {{"unpacking the previous archive", true}, {"writing the new archive", false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CScratchFolder scratch;
        const wxArrayString files = MakeTree(scratch);
        const wxString archivePath = scratch.Path("user/Backup.ub3b");
        // Files of the user's beside the archive and in the temporary folder, named like the
        // program's temporaries.
        for (const char* name : {"sorvel-2024-12-17.uf4db", ".sorvel-77-1-mine.tmp", "sorvel-1-2-x"}) {
            // Written before the run and expected in the listing at the end. A sweep that went by
            // the look of a name instead of by what the run had recorded would delete these and
            // fail the test.
            scratch.Write(wxString("user/") + name, "the user's");
            scratch.Write(wxString("tmp/") + name, "the user's");
        }
        CZipProgress quiet;
        ASSERT_EQ(CZipArchive(archivePath, &quiet).Create(files, scratch.Path("src")), CZipArchive::Result_Done);
        // Read before the child starts, as the reference for the last check: neither killed run
        // may change a byte of this archive.
        const std::string archived = ReadFile(archivePath);
        const std::string tmp = NativePath(scratch.Path("tmp"));
        const std::string journals = NativePath(scratch.Path("journals"));
        {
            Sorvel::Test::CKilledChild child([&](const std::function<void()>& stop) {
                ::setenv("TMPDIR", tmp.c_str(), 1);
                // Opened before any temporary is made, because the sweep is given only this folder
                // to learn what the dead run left behind. TMPDIR is set even earlier, so that the
                // work folder lands inside the scratch folder, where the listing can see it.
                CTempJournal::Get().Open(journals);
                CDieOnProgress die(stop);
                CZipArchive archive(archivePath, &die);
                if (c.extract) {
                    // The process stops inside Extract, so the destructor that would remove this
                    // folder never runs; clearing it away is left to the sweep.
                    CTempFolder work(CTempFolder::Mode_RemoveWithOwner);
                    archive.Extract(work.GetPath());
                } else {
                    archive.Create(files, scratch.Path("src"));
                }
            });
            // A child that had run through to its end would have tidied up after itself, and the
            // rest of the test would prove nothing about a killed one.
            ASSERT_TRUE(child.IsStopped());
            EXPECT_GT(scratch.List().size(), 0u);
        }
        // Comes after the child's scope has closed, as the next start of the program would come
        // after the earlier run is over.
        const STempSweep sweep = SweepAfterCrash(journals);
        // Something must have been removed; otherwise the clean listing below could merely mean
        // that the run died before it made a temporary.
        EXPECT_FALSE(sweep.removed.empty());
        EXPECT_TRUE(sweep.leftOver.empty());
        std::vector<std::string> left;
        // The test's own input under "src/" is left out; rfind with position 0 can match only at
        // the very start, which makes it a prefix test.
        for (const std::string& path : scratch.List())
            if (path.rfind("src/", 0) != 0)
                left.push_back(path);
        // "journals/" is expected with nothing in it, so the dead run's journal has to be gone as
        // well. "tmp/" and "user/" keep the three lookalike files each, and "user/" the archive
        // besides.
        EXPECT_EQ(left, (std::vector<std::string>{"journals/", "tmp/", "tmp/.sorvel-77-1-mine.tmp", "tmp/sorvel-1-2-x",
                                                  "tmp/sorvel-2024-12-17.uf4db", "user/", "user/.sorvel-77-1-mine.tmp",
                                                  "user/Backup.ub3b", "user/sorvel-1-2-x",
                                                  "user/sorvel-2024-12-17.uf4db"}));
        EXPECT_EQ(ReadFile(archivePath), archived);
    }
}

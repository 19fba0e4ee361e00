#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <wx/filename.h>

#include "orsk/filesystem/atomicfileoutputstream.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/nativepath.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/filesystem/atomic/tempjournal.h"
#include "orsk/filesystem/atomic/temporaryfile.h"
#include "orsk/filesystem/atomic/tempowner.h"
#include "orsk/filesystem/tempsweep.h"
#include "tests/support/killedchild.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::FileSystem;
using Sorvel::Test::CKilledChild;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::ReadFile;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

TEST(CTempOwner, NamesCarryTheirOwner)
{
    const CTempOwner self = CTempOwner::Self();
    ASSERT_TRUE(self.IsKnown());
    EXPECT_EQ(self.GetPid(), ::getpid());
    EXPECT_TRUE(self.IsRunning());

    for (const bool hidden : {false, true}) {
        const auto read = CTempOwner::FromName(self.Prefix(hidden) + "entry_1.abc.temp");
        ASSERT_TRUE(read) << hidden;
        EXPECT_EQ(read->GetPid(), self.GetPid());
        EXPECT_EQ(read->GetStart(), self.GetStart());
    }

    struct SCase {
        const char* name;
        bool carries;
    };
    const SCase cases[] = {
        {"sorvel-12-345-x", true},        {".sorvel-12-345-Grand.ub3f.abcdefghijklmnop", true},
        {"sorvel-12-345-", false},        {"sorvel-12-x", false},
        {"sorvel--345-x", false},         {"sorvel-0-345-x", false},
        {"sorvel-12-345", false},         {"..sorvel-12-345-x", false},
        {"Sorvel-12-345-x", false},       {"sorvel-notes.txt", false},
        {"sorvel-99999999999999999999-1-x", false},
        {"Backup 2024-01-02.ub3b", false}, {".entry_1.abcdefghijklmnop.temp", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CTempOwner::FromName(c.name).has_value(), c.carries) << c.name;
}

// A process that has gone is told apart from one that runs, also when its id is taken again
// by a process that started later.
TEST(CTempOwner, OnlyARunningProcessOfTheSameStartIsRunning)
{
    const CTempOwner self = CTempOwner::Self();
    pid_t gone = -1;
    {
        CKilledChild child([](const std::function<void()>& stop) { stop(); });
        ASSERT_TRUE(child.IsStopped());
        gone = child.GetPid();
    }
    const auto name = [](pid_t pid, std::uint64_t start) {
        return "sorvel-" + std::to_string(pid) + "-" + std::to_string(start) + "-x";
    };
    EXPECT_TRUE(CTempOwner::FromName(name(self.GetPid(), self.GetStart()))->IsRunning());
    EXPECT_FALSE(CTempOwner::FromName(name(self.GetPid(), self.GetStart() + 1))->IsRunning());
    EXPECT_FALSE(CTempOwner::FromName(name(gone, self.GetStart()))->IsRunning());
}

// A scratch folder laid out as the program's places are: the system temporary folder, the
// user's folder with their own files, and the folder of the journals.
class CSweepTest : public testing::Test {
protected:
    CSweepTest()
    {
        MakeDir(m_scratch.Path("tmp"));
        MakeDir(m_scratch.Path("user"));
        m_userFile = m_scratch.Write("user/Backup.ub3b", "the user's archive");
        m_scratch.Write("user/sorvel-notes.txt", "the user's notes");
        m_scratch.Write("user/.hidden", "the user's hidden file");
    }

    std::string Native(const wxString& relative) const { return NativePath(m_scratch.Path(relative)); }

    // Runs work in a child that uses this scratch folder as its system temporary folder and
    // writes its journal here, as the application does once started.
    std::unique_ptr<CKilledChild> Child(const std::function<void(const std::function<void()>&)>& work) const
    {
        const std::string tmp = Native("tmp");
        const std::string journals = Native("journals");
        return std::make_unique<CKilledChild>([=](const std::function<void()>& stop) {
            ::setenv("TMPDIR", tmp.c_str(), 1);
            CTempJournal::Get().Open(journals);
            work(stop);
        });
    }

    // The start after the crash.
    STempSweep StartAgain() const { return SweepAfterCrash(Native("journals"), {Native("tmp")}); }

    std::vector<std::string> Left() const { return m_scratch.List(); }

    CScratchFolder m_scratch;
    wxString m_userFile;
};

// What the program has made when it is killed: a work folder with an unpacked archive, a
// partial archive beside the user's, a reserved upload file, a download in progress.
struct SKillPoint {
    const char* what;
    std::function<void(const CScratchFolder&, const std::function<void()>&)> work;
};

TEST_F(CSweepTest, StartAfterAKillRemovesWhatTheKilledProcessMadeAndNothingElse)
{
    const SKillPoint points[] = {
        {"work folder with files",
         [](const CScratchFolder&, const std::function<void()>& stop) {
             CTempFolder folder(CTempFolder::Mode_RemoveWithOwner);
             MakeDir(folder.GetPath() + "/Pianos/Bank 1");
             CTemporaryFile staged(NativePath(folder.GetPath() + "/Pianos/Bank 1/Grand.ub3f"), ".tmp");
             staged.Write("half", 4);
             stop();
         }},
        {"partial archive beside the user's",
         [](const CScratchFolder& scratch, const std::function<void()>& stop) {
             CAtomicFileOutputStream archive(scratch.Path("user/Backup.ub3b"));
             archive.Write("PK\3\4 partly", 10);
             stop();
         }},
        {"reserved upload files",
         [](const CScratchFolder& scratch, const std::function<void()>& stop) {
             MakeDir(scratch.Path("user/Programs/Bank A"));
             for (int location = 0; location < 3; ++location)
                 CTemporaryFile(NativePath(scratch.Path(wxString::Format("user/Programs/Bank A/entry_%d", location))),
                                ".temp")
                     .Release();
             stop();
         }},
        {"a kept-until-exit folder and a download",
         [](const CScratchFolder& scratch, const std::function<void()>& stop) {
             CTempFolder folder(CTempFolder::Mode_KeepUntilExit);
             MakeDir(scratch.Path("user/DownloadTemp"));
             CTemporaryFile download(NativePath(scratch.Path("user/DownloadTemp/Strings.usmp")), ".tmp");
             download.Write("partial", 7);
             stop();
         }},
    };
    for (const SKillPoint& point : points) {
        const std::vector<std::string> before = Left();
        {
            const auto child = Child([&](const std::function<void()>& stop) { point.work(m_scratch, stop); });
            ASSERT_TRUE(child->IsStopped()) << point.what;
            EXPECT_NE(Left(), before) << point.what << ": nothing was made";
        }
        const STempSweep sweep = StartAgain();
        EXPECT_THAT(sweep.leftOver, IsEmpty()) << point.what;
        EXPECT_FALSE(sweep.removed.empty()) << point.what;
        std::vector<std::string> after = Left();
        // Folders the work made for its files are the user's now, as any other folder.
        std::erase_if(after, [](const std::string& path) { return path.back() == '/' && path != "tmp/" && path != "user/"; });
        EXPECT_EQ(after, (std::vector<std::string>{"tmp/", "user/", "user/.hidden", "user/Backup.ub3b",
                                                   "user/sorvel-notes.txt"}))
            << point.what;
        EXPECT_EQ(ReadFile(m_userFile), "the user's archive") << point.what;
        EXPECT_TRUE(StartAgain().removed.empty()) << point.what << ": a second start found more";
    }
}

// Another instance of the program that still runs keeps its temporaries, until it is gone.
TEST_F(CSweepTest, TemporariesOfARunningInstanceStay)
{
    auto child = Child([&](const std::function<void()>& stop) {
        CTempFolder folder(CTempFolder::Mode_RemoveWithOwner);
        CTemporaryFile partial(NativePath(m_userFile), std::string());
        stop();
    });
    ASSERT_TRUE(child->IsStopped());
    const std::vector<std::string> running = Left();
    EXPECT_THAT(StartAgain().removed, IsEmpty());
    EXPECT_EQ(Left(), running);

    child->Kill();
    EXPECT_EQ(StartAgain().removed.size(), 3u);  // the folder, the partial file, the journal
    EXPECT_EQ(Left(), (std::vector<std::string>{"journals/", "tmp/", "user/", "user/.hidden", "user/Backup.ub3b",
                                                "user/sorvel-notes.txt"}));
}

// Only this user's plain files and folders whose owner has gone: a link of such a name is
// neither followed nor removed, and this process's own temporaries stay.
TEST_F(CSweepTest, SweepLeavesLinksAndLiveOwnersAlone)
{
    pid_t gone = -1;
    {
        CKilledChild child([](const std::function<void()>& stop) { stop(); });
        gone = child.GetPid();
    }
    const std::string deadPrefix = "sorvel-" + std::to_string(gone) + "-1-";
    m_scratch.Write(wxString("tmp/") + deadPrefix + "abcdef/Pianos/Grand.ub3f", "unpacked");
    m_scratch.Write(wxString("tmp/.") + deadPrefix + "Backup.ub3b.abcdefghijklmnop", "partial");
    ASSERT_EQ(::symlink(NativePath(m_scratch.Path("user")).c_str(), Native("tmp/" + deadPrefix + "link").c_str()), 0);
    CTemporaryFile mine(Native("tmp/Song.bin"), ".tmp");
    ASSERT_TRUE(mine.IsOk());

    const STempSweep sweep = SweepTemporaries(Native("tmp"));
    EXPECT_EQ(sweep.removed.size(), 2u);
    EXPECT_THAT(sweep.leftOver, IsEmpty());
    EXPECT_TRUE(wxFileName::Exists(m_scratch.Path("tmp/" + deadPrefix + "link"), wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
    EXPECT_TRUE(FileExists(wxString(mine.GetPath().c_str(), *wxConvFileName)));
    EXPECT_EQ(ReadFile(m_userFile), "the user's archive");
}

} // namespace

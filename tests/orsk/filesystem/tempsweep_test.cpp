#include <algorithm>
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

// Files of the user's whose names look like the program's temporaries, or like its own.
const char* const kLookAlikes[] = {"sorvel-2024-12-17.uf4db", ".sorvel-77-1-mine.tmp", "sorvel-1-2-x",
                                   "sorvel-notes.txt"};

// A scratch folder laid out as the program's places are: the system temporary folder and the
// user's folder, each with files of the user's named like temporaries, and the folder of the
// journals.
class CSweepTest : public testing::Test {
protected:
    CSweepTest()
    {
        MakeDir(m_scratch.Path("journals"));
        m_userFile = m_scratch.Write("user/Backup.ub3b", "the user's archive");
        m_scratch.Write("user/.hidden", "the user's hidden file");
        for (const char* name : kLookAlikes) {
            m_scratch.Write(wxString("user/") + name, "the user's");
            m_scratch.Write(wxString("tmp/") + name, "the user's");
        }
        m_scratch.Write("tmp/sorvel-3-4-folder/inside", "the user's");
        m_users = Left();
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
    STempSweep StartAgain() const { return SweepAfterCrash(Native("journals")); }

    std::vector<std::string> Left() const { return m_scratch.List(); }

    // The journal files, relative.
    std::vector<std::string> Journals() const
    {
        std::vector<std::string> journals = Left();
        std::erase_if(journals, [](const std::string& path) { return path.rfind("journals/sorvel-", 0) != 0; });
        return journals;
    }

    // Replaces a record of the one journal there, as another machine or boot would have written it.
    void RewriteJournal(const std::string& record, const std::string& by) const
    {
        const std::vector<std::string> journals = Journals();
        ASSERT_EQ(journals.size(), 1u);
        const wxString path = m_scratch.Path(journals.front());
        std::string text = ReadFile(path);
        const std::size_t at = text.find(std::string(1, '\0') + record);
        ASSERT_NE(at, std::string::npos) << record;
        const std::size_t end = text.find('\0', at + 1);
        text.replace(at + 1, end - at - 1, record + by);
        m_scratch.Write(journals.front(), text);
    }

    CScratchFolder m_scratch;
    wxString m_userFile;
    std::vector<std::string> m_users;  // what the user has, before any run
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
        {"files put in place and a folder removed before the kill",
         [](const CScratchFolder& scratch, const std::function<void()>& stop) {
             CAtomicFileOutputStream notes(scratch.Path("user/Notes.txt"));
             notes.Write("kept", 4);
             notes.Commit(false);
             { CTempFolder gone(CTempFolder::Mode_RemoveWithOwner); }
             CTemporaryFile partial(NativePath(scratch.Path("user/Notes.txt")), std::string());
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
        // Folders the work made for its files are the user's now, as any other folder, and so
        // is a file put in place.
        std::erase_if(after, [&](const std::string& path) {
            return (path.back() == '/' && !std::count(m_users.begin(), m_users.end(), path)) || path == "user/Notes.txt";
        });
        EXPECT_EQ(after, m_users) << point.what;
        EXPECT_EQ(ReadFile(m_userFile), "the user's archive") << point.what;
        EXPECT_TRUE(StartAgain().removed.empty()) << point.what << ": a second start found more";
    }
    EXPECT_EQ(ReadFile(m_scratch.Path("user/Notes.txt")), "kept");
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
    EXPECT_EQ(Left(), m_users);
}

// A journal written on another machine into a shared home folder names processes this one
// cannot see: it stays, with what it holds, for that machine's next start. One of an earlier
// boot of this machine names processes that have ended, whatever now runs under their ids.
TEST_F(CSweepTest, JournalsOfAnotherMachineStayAndThoseOfAnEarlierBootGo)
{
    struct SCase {
        const char* record;
        bool swept;
    };
    for (const SCase c : {SCase{"host=", false}, SCase{"machine=", false}, SCase{"boot=", true}}) {
        auto child = Child([&](const std::function<void()>& stop) {
            CTemporaryFile partial(NativePath(m_userFile), std::string());
            stop();
        });
        ASSERT_TRUE(child->IsStopped()) << c.record;
        RewriteJournal(c.record, "elsewhere");
        const std::vector<std::string> written = Left();
        EXPECT_EQ(StartAgain().removed.size(), c.swept ? 2u : 0u) << c.record;
        EXPECT_EQ(Left(), c.swept ? m_users : written) << c.record;
        child->Kill();
        EXPECT_EQ(StartAgain().removed.size(), 0u) << c.record;
        for (const std::string& journal : Journals())
            ASSERT_TRUE(RemoveFile(m_scratch.Path(journal)));
        ASSERT_TRUE(RemoveTree(m_scratch.Path("user")));
        ASSERT_TRUE(RemoveTree(m_scratch.Path("tmp")));
        for (const std::string& path : m_users)
            if (path.back() != '/' && path.rfind("journals/", 0) != 0)
                m_scratch.Write(path, path == "user/Backup.ub3b" ? "the user's archive" : "the user's");
    }
}

// Only this user's plain files and folders at the recorded paths: a link put at one is
// neither followed nor removed, and a journal of an older build, which lists folders, leads
// to nothing in them.
TEST_F(CSweepTest, SweepLeavesLinksAndFoldersOfOlderJournalsAlone)
{
    std::string recorded;
    {
        const auto child = Child([&](const std::function<void()>& stop) {
            CTemporaryFile partial(NativePath(m_userFile), std::string());
            stop();
        });
        ASSERT_TRUE(child->IsStopped());
        const std::vector<std::string> now = Left();
        for (const std::string& path : now)
            if (!std::count(m_users.begin(), m_users.end(), path) && path.rfind("journals/", 0) != 0)
                recorded = Native(path);
        ASSERT_FALSE(recorded.empty());
        ASSERT_EQ(::unlink(recorded.c_str()), 0);
        ASSERT_EQ(::symlink(Native("user").c_str(), recorded.c_str()), 0);
    }
    pid_t gone = -1;
    {
        CKilledChild child([](const std::function<void()>& stop) { stop(); });
        gone = child.GetPid();
    }
    const std::string older = "journals/sorvel-" + std::to_string(gone) + "-1-journal";
    m_scratch.Write(older, Native("tmp") + '\0' + Native("user") + '\0');

    const STempSweep sweep = StartAgain();
    EXPECT_EQ(sweep.removed.size(), 2u);  // the two journals
    EXPECT_THAT(sweep.leftOver, IsEmpty());
    EXPECT_TRUE(wxFileName::Exists(wxString(recorded.c_str(), *wxConvFileName), wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
    ASSERT_EQ(::unlink(recorded.c_str()), 0);
    EXPECT_EQ(Left(), m_users);
}

// A run that put everything in place or removed it leaves a journal of nothing, and one that
// ends as it should leaves none.
TEST_F(CSweepTest, AJournalHoldsOnlyWhatIsUnderWay)
{
    const auto child = Child([&](const std::function<void()>& stop) {
        for (int i = 0; i < 50; ++i) {
            CAtomicFileOutputStream out(m_scratch.Path("user/Settings.conf"));
            out.Write("new", 3);
            if (!out.Commit(false))
                std::_Exit(4);
        }
        { CTempFolder folder(CTempFolder::Mode_RemoveWithOwner); }
        { CTemporaryFile dropped(NativePath(m_userFile), ".tmp"); }
        stop();
    });
    ASSERT_TRUE(child->IsStopped());
    const std::vector<std::string> journals = Journals();
    ASSERT_EQ(journals.size(), 1u);
    const CTempJournal::SContents contents = CTempJournal::Read(Native(journals.front()));
    EXPECT_TRUE(contents.readable);
    EXPECT_THAT(contents.paths, IsEmpty());
    EXPECT_LT(ReadFile(m_scratch.Path(journals.front())).size(), 200u) << "the journal kept what went";

    const auto ended = Child([&](const std::function<void()>&) {
        CTemporaryFile partial(NativePath(m_userFile), std::string());
        partial.Remove();
        CTempJournal::Get().Close();
    });
    EXPECT_EQ(Journals().size(), 1u) << "the ended run left its journal";
}

} // namespace

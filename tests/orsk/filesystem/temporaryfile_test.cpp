/*
 * Checks the life of a temporary file that stands beside its target until Commit moves it there,
 * Remove or the destructor deletes it, or Release hands it to the caller. The tests work on real
 * files in a scratch folder and judge the outcome by names, modes, owners and contents on disk.
 * Links to a victim file show whether a write or commit ever follows one. The last test calls
 * TakeOverModeAndOwner directly, with hand-made descriptions of the replaced file.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "orsk/filesystem/nativepath.h"
#include "orsk/filesystem/atomic/replacetarget.h"
#include "orsk/filesystem/atomic/temporaryfile.h"
#include "orsk/filesystem/atomic/tempowner.h"
#include "tests/support/scratchfolder.h"

using Orsk::FileSystem::CTemporaryFile;
using Orsk::FileSystem::CTempOwner;
using Orsk::FileSystem::NativePath;
using Orsk::FileSystem::ResolveReplaceTarget;
using Orsk::FileSystem::SReplaceTarget;
using Orsk::FileSystem::TakeOverModeAndOwner;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::ReadFile;

namespace {

// Uses lstat, so a link is not followed. The mask drops the file type and keeps the permission,
// set-id and sticky bits; a path that cannot be examined gives 0.
mode_t ModeOfPath(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Also false when nothing exists at the path, so a false result alone does not prove that a plain
// file is there.
bool IsSymbolicLink(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Turns a native path back into a wxString for the scratch folder's helpers, the opposite
// direction to NativePath.
wxString Wx(const std::string& native) { return wxString(native.c_str(), *wxConvFileName); }

// An unprivileged user of every system.
constexpr uid_t kNobody = 65534;

} // namespace

TEST(CTemporaryFile, IsMadeBesideItsTargetUnderAnUnforeseeableHiddenName)
{
    CScratchFolder scratch;
    const std::string target = NativePath(scratch.Path("song.bin"));
    CTemporaryFile file(target, ".temp");
    ASSERT_TRUE(file.IsOk());
    const std::string folder = NativePath(scratch.GetPath()) + "/";
    const std::string& path = file.GetPath();
    const std::string start = folder + CTempOwner::Self().Prefix(true) + "song.bin.";
    ASSERT_EQ(path.rfind(start, 0), 0u) << path;
    // After the owner prefix come the target's name and a dot, 16 characters that differ from file
    // to file, and the suffix: for song.bin that is 9 + 16 + 5 = 30 characters.
    EXPECT_EQ(path.size(), start.size() + 16 + std::string(".temp").size());
    EXPECT_EQ(path.substr(path.size() - 5), ".temp");
    // Only the owner can read the file while it is being written; the final mode comes with
    // Commit.
    EXPECT_EQ(ModeOfPath(path), 0600u);
    EXPECT_GE(file.GetDescriptor(), 0);

    // A name longer than the folder allows is shortened, never refused.
    CTemporaryFile longName(NativePath(scratch.Path(wxString('x', 255))), ".tmp");
    // 255 is the usual limit for one name on Linux, so the prefix, the 16 characters and the
    // suffix would push this one over it.
    EXPECT_TRUE(longName.IsOk());
    // A folder that is not there gives none.
    EXPECT_FALSE(CTemporaryFile(NativePath(scratch.Path("missing/x")), ".tmp").IsOk());
}

TEST(CTemporaryFile, ManyAtOnceGetDistinctNames)
{
    CScratchFolder scratch;
    const std::string target = NativePath(scratch.Path("same"));
    constexpr int kThreads = 8;
    constexpr int kEach = 40;
    // Sized before the threads start and not resized later: each thread appends only to its own
    // inner list, so no lock is needed.
    std::vector<std::vector<std::string>> names(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                CTemporaryFile file(target, ".tmp");
                // Release keeps the file on disk and its name taken. If the destructor removed it
                // instead, the folder could not be counted at the end.
                if (file.IsOk())
                    names[t].push_back(file.Release());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::string> distinct;
    for (const auto& list : names)
        distinct.insert(list.begin(), list.end());
    // 8 threads with 40 files each make 320; a failed creation or a repeated name would lower the
    // count.
    EXPECT_EQ(distinct.size(), std::size_t(kThreads * kEach));
    EXPECT_EQ(scratch.List().size(), std::size_t(kThreads * kEach));
}

TEST(CTemporaryFile, CommitGivesTheFinalModeAndReplacesTheEntry)
{
    CScratchFolder scratch;
    const std::string victim = NativePath(scratch.Write("victim", "precious"));
    // The mask can only be read by setting one, so it is put back at once. With a mask of 022 a
    // new file is expected to get 0666 & ~022 = 0644.
    const mode_t umask = ::umask(022);
    ::umask(umask);
    struct SCase {
        const char* what;
        const char* existing;   // content of a file at the target, or null
        mode_t existingMode;
        bool link;              // a link to the victim at the target
        bool closeFirst;
        mode_t expected;
    };
    const SCase cases[] = {
        {"new target", nullptr, 0, false, false, mode_t(0666 & ~umask)},
        {"new target, closed first", nullptr, 0, false, true, mode_t(0666 & ~umask)},
        {"existing target keeps its mode", "old", 0640, false, false, 0640},
        {"link at the target is replaced", nullptr, 0, true, false, mode_t(0666 & ~umask)},
    };
    for (const SCase& c : cases) {
        const std::string target = NativePath(scratch.Path(wxString("target-") + c.what));
        if (c.existing) {
            // Write takes a name relative to the scratch folder, hence only the part after the
            // last slash.
            scratch.Write(Wx(target).AfterLast('/'), c.existing);
            ::chmod(target.c_str(), c.existingMode);
        }
        if (c.link) {
            ASSERT_EQ(::symlink(victim.c_str(), target.c_str()), 0);
        }
        // Resolved while the old file still stands, because its mode of 0640 has to be known
        // before Commit replaces it.
        const auto replaced = ResolveReplaceTarget(target);
        CTemporaryFile file(target, ".tmp");
        ASSERT_EQ(file.Write("new", 3), 3u);
        if (c.closeFirst) {
            ASSERT_TRUE(file.Close());
        }
        // The link case passes null, so nothing is taken over from what the link leads to and the
        // new file gets the default mode.
        ASSERT_TRUE(file.Commit(target, true, c.link ? nullptr : &replaced)) << c.what;
        // A successful commit ends the object's hold on the file.
        EXPECT_FALSE(file.IsOk());
        EXPECT_FALSE(IsSymbolicLink(target)) << c.what;
        EXPECT_EQ(ReadFile(Wx(target)), "new") << c.what;
        EXPECT_EQ(ModeOfPath(target), c.expected) << c.what;
    }
    // Would read "new" if the commit over the link had written through it.
    EXPECT_EQ(ReadFile(Wx(victim)), "precious");
}

// Someone replaces the temporary file under its name: the file put there is neither moved to
// the target nor removed, and a link put there is never written through.
TEST(CTemporaryFile, WhatOthersPutAtItsNameIsLeftAlone)
{
    enum EEnd { End_Commit, End_Remove, End_CloseThenCommit };
    struct SCase {
        const char* what;
        bool link;
        EEnd end;
    };
    const SCase cases[] = {
        {"file, commit", false, End_Commit},
        {"file, remove", false, End_Remove},
        {"file, closed then commit", false, End_CloseThenCommit},
        {"link, commit", true, End_Commit},
        {"link, remove", true, End_Remove},
        {"link, closed then commit", true, End_CloseThenCommit},
    };
    for (const SCase& c : cases) {
        // A fresh folder for each case, as the stranger's file or link is meant to survive the
        // case and would still lie there in the next one.
        CScratchFolder scratch;
        const std::string victim = NativePath(scratch.Write("victim", "precious"));
        const std::string target = NativePath(scratch.Path("target"));
        CTemporaryFile file(target, ".tmp");
        ASSERT_TRUE(file.IsOk());
        const std::string path = file.GetPath();
        // The object's descriptor stays open, so its file lives on without a name while the path
        // becomes free for someone else's entry.
        ASSERT_EQ(::unlink(path.c_str()), 0);
        if (c.link) {
            ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
        } else
            scratch.Write(Wx(path).AfterLast('/'), "someone else's");
        // Goes through the descriptor to the nameless file, not through whatever now stands at the
        // path.
        file.Write("mine", 4);
        if (c.end == End_CloseThenCommit)
            file.Close();
        if (c.end == End_Remove)
            file.Remove();
        else
            EXPECT_FALSE(file.Commit(target, false)) << c.what;
        // The object lets go of its file even when Commit refuses.
        EXPECT_FALSE(file.IsOk()) << c.what;
        EXPECT_EQ(ReadFile(Wx(victim)), "precious") << c.what;
        EXPECT_EQ(IsSymbolicLink(path), c.link) << c.what;
        if (!c.link) {
            EXPECT_EQ(ReadFile(Wx(path)), "someone else's") << c.what;
        }
        // A refused commit must not leave anything at the target either.
        EXPECT_EQ(::access(target.c_str(), F_OK), -1) << c.what;
    }
}

TEST(CTemporaryFile, RemovesOnlyWhatItMade)
{
    CScratchFolder scratch;
    const std::string target = NativePath(scratch.Path("target"));
    std::string path;
    {
        CTemporaryFile file(target, ".tmp");
        path = file.GetPath();
        file.Write("partial", 7);
    }
    EXPECT_EQ(::access(path.c_str(), F_OK), -1);   // gone with the object
    EXPECT_TRUE(scratch.List().empty());

    std::string kept;
    {
        CTemporaryFile file(target, ".tmp");
        kept = file.Release();
    }
    EXPECT_EQ(::access(kept.c_str(), F_OK), 0);    // released: the caller's now
}

// A new file takes the replaced one's mode and owner where the writer may give it; a writer
// who may not (no privilege) keeps the file and its own ownership of it, while a file that
// cannot be examined fails the take-over, which fails the commit.
TEST(CTemporaryFile, TheReplacedFilesOwnerIsTakenOverWhereItMayBeGiven)
{
    CScratchFolder scratch;
    const std::string path = NativePath(scratch.Write("new", "new"));
    // Filled in by hand instead of by ResolveReplaceTarget, so that a test can name an owner, such
    // as root, whose files it could not create itself.
    const auto replacing = [&](uid_t owner) {
        SReplaceTarget target;
        target.path = path;
        target.exists = true;
        target.mode = 0640;
        target.owner = owner;
        target.group = ::getgid();
        return target;
    };
    const auto ownerOf = [&] {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_uid : uid_t(-1);
    };
    // Read-only is enough: changing mode or owner through a descriptor depends on who owns the
    // file, not on how it was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    EXPECT_TRUE(TakeOverModeAndOwner(replacing(::getuid()), fd)) << "the writer's own file";
    EXPECT_EQ(ModeOfPath(path), 0640);
    EXPECT_EQ(ownerOf(), ::getuid());
    // Giving a file to another user takes privilege, so this part runs only as root.
    if (::getuid() == 0) {
        EXPECT_TRUE(TakeOverModeAndOwner(replacing(kNobody), fd)) << "the superuser gives it away";
        EXPECT_EQ(ownerOf(), kNobody);
    }
    // The file is the writer's, and the replaced one root's: a writer without privilege keeps
    // it (the child drops any privilege before it tries).
    ASSERT_EQ(::fchown(fd, ::getuid() == 0 ? kNobody : ::getuid(), ::getgid()), 0);
    ::fchmod(fd, 0600);
    // In this style the child starts the test program anew and runs this test again up to the
    // statement below, so it has a descriptor it opened itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The group is dropped before the user, since after setuid the process may no longer change
    // its group. Exit code 2 means the privilege could not be dropped, 1 that the take-over went
    // wrong, and 0 that the mode became 0640 while the owner did not become root.
    EXPECT_EXIT(
        {
            if (::getuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                std::_Exit(2);
            SReplaceTarget target = replacing(0);
            target.group = ::getgid();
            struct stat taken {};
            // The mode is taken over all the same.
            std::_Exit(TakeOverModeAndOwner(target, fd) && ::fstat(fd, &taken) == 0 && (taken.st_mode & 07777) == 0640 &&
                               taken.st_uid != 0
                           ? 0
                           : 1);
        },
        testing::ExitedWithCode(0), "");
    ::close(fd);

    // The number no longer names an open file, so the file behind it cannot be examined.
    EXPECT_FALSE(TakeOverModeAndOwner(replacing(::getuid()), fd)) << "a closed file";
    // The descriptor is still the closed one, so success here shows that its state does not matter
    // when nothing is replaced.
    SReplaceTarget nothing;
    EXPECT_TRUE(TakeOverModeAndOwner(nothing, fd)) << "nothing replaced, nothing to take";
}

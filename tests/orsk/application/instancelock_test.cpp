/*
 * Checks CInstanceLock against real files in a scratch folder: who gets the lock, what the file
 * then holds, and what is reported when it cannot be had. Several lock objects in this one process
 * stand in for separate runs, so the cases need a lock that belongs to the object and not to the
 * process.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "orsk/application/instancelock.h"

using Orsk::CInstanceLock;

namespace {

// A folder of its own for each case, gone with it.
class InstanceLock : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so it needs a writable string, and the folder's
        // name is known only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "sorvel-lock-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    wxString PathOf(const char* name) const { return wxString::FromUTF8((m_folder / name).string()); }
    std::string Contents(const char* name) const
    {
        std::ifstream in(m_folder / name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_folder;
};

// The holder's process number and a newline are all that a taken file may contain.
const std::string kOwnNumber = std::to_string(getpid()) + "\n";

} // namespace

TEST_F(InstanceLock, TheFirstTakesTheLockAndASecondIsToldItIsHeldUntilTheFirstLetsGo)
{
    CInstanceLock first, second;
    EXPECT_EQ(first.Take(PathOf("Sorvel-user")), CInstanceLock::LOCK_TAKEN);
    EXPECT_EQ(Contents("Sorvel-user"), kOwnNumber);
    // The same process asks again here; a lock owned per process, as POSIX fcntl record locks are,
    // would let it through.
    EXPECT_EQ(second.Take(PathOf("Sorvel-user")), CInstanceLock::LOCK_HELD_ELSEWHERE);
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    EXPECT_EQ(second.Take(PathOf("Sorvel-user")), CInstanceLock::LOCK_TAKEN);
    EXPECT_TRUE(second.IsHeld());
}

// A run that ended without letting go (a crash) leaves its file; nobody holds it.
TEST_F(InstanceLock, AFileLeftByAnEndedRunIsTakenOverAndNamesTheNewHolder)
{
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Take. It is longer than a process number, so old text left behind the new number would show.
    std::ofstream(m_folder / "Sorvel-user") << "999999999\n and more that an older run wrote";
    CInstanceLock lock;
    EXPECT_EQ(lock.Take(PathOf("Sorvel-user")), CInstanceLock::LOCK_TAKEN);
    EXPECT_EQ(Contents("Sorvel-user"), kOwnNumber);
}

TEST_F(InstanceLock, TakingAnotherFileLetsGoOfTheOneHeldBefore)
{
    CInstanceLock lock, other;
    ASSERT_EQ(lock.Take(PathOf("a")), CInstanceLock::LOCK_TAKEN);
    ASSERT_EQ(lock.Take(PathOf("b")), CInstanceLock::LOCK_TAKEN);
    EXPECT_EQ(other.Take(PathOf("a")), CInstanceLock::LOCK_TAKEN);
    // The first object must still hold "b"; only "a" was let go.
    EXPECT_EQ(CInstanceLock().Take(PathOf("b")), CInstanceLock::LOCK_HELD_ELSEWHERE);
}

// What cannot be made or locked holds nothing and says so, rather than that another run has it.
TEST_F(InstanceLock, AFileThatCannotBeOpenedFailsWithoutHoldingAnything)
{
    // The three names fail differently: a parent folder that is missing, a folder in the file's
    // place, and a link whose target does not exist.
    std::filesystem::create_directory(m_folder / "a folder");
    std::filesystem::create_symlink(m_folder / "elsewhere", m_folder / "a link");
    for (const char* name : {"missing/Sorvel-user", "a folder", "a link"}) {
        CInstanceLock lock;
        EXPECT_EQ(lock.Take(PathOf(name)), CInstanceLock::LOCK_FAILED) << name;
        EXPECT_FALSE(lock.IsHeld()) << name;
        EXPECT_FALSE(lock.GetFailure().empty()) << name;
    }
    CInstanceLock lock;
    ASSERT_EQ(lock.Take(PathOf("a folder")), CInstanceLock::LOCK_FAILED);
    // This is the system's own text for EISDIR. The same object is then used again, to show that a
    // failure does not stick and that a later success clears its text.
    EXPECT_EQ(lock.GetFailure(), "Is a directory");
    EXPECT_EQ(lock.Take(PathOf("Sorvel-user")), CInstanceLock::LOCK_TAKEN);
    EXPECT_TRUE(lock.GetFailure().empty());
    // Creating a file through the dangling link would have made its target.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "elsewhere"));
}

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "orsk/application/settingsfile.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/nativepath.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/unprivileged.h"

using Orsk::CSettingsFile;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::ReadFile;

namespace {

ino_t Inode(const wxString& path)
{
    struct stat info {};
    return ::stat(Orsk::FileSystem::NativePath(path).c_str(), &info) == 0 ? info.st_ino : 0;
}

// Saved whole in place, only when changed, also when the store goes; nothing else is left
// beside it.
TEST(CSettingsFile, SavesWhatChangedWholeAndNothingBeside)
{
    CScratchFolder scratch;
    const wxString path = scratch.Path("Sorvel.conf");
    {
        CSettingsFile settings("Sorvel", "Morvane", path);
        settings.Write("/Window/Width", 800L);
        settings.Write("/Window/Title", wxString::FromUTF8("Grand \xC3\xA9"));
        ASSERT_TRUE(settings.Flush());
        EXPECT_EQ(ReadFile(path), "[Window]\nWidth=800\nTitle=Grand \xC3\xA9\n");
        const ino_t saved = Inode(path);
        EXPECT_TRUE(settings.Flush());
        EXPECT_EQ(Inode(path), saved) << "saved again with nothing changed";
        settings.DeleteEntry("/Window/Title");
    }
    EXPECT_EQ(ReadFile(path), "[Window]\nWidth=800\n");
    EXPECT_EQ(scratch.List(), std::vector<std::string>{"Sorvel.conf"});

    CSettingsFile again("Sorvel", "Morvane", path);
    EXPECT_EQ(again.ReadLong("/Window/Width", 0), 800);
}

// A file that cannot be saved (its folder is not the user's to write) says so and stays as it
// was, with nothing left beside it.
TEST(CSettingsFile, AFailedSaveLeavesTheFileAsItWas)
{
    CScratchFolder scratch;
    const wxString path = scratch.Write("settings/Sorvel.conf", "[Window]\nWidth=800\n");
    for (const char* folder : {"", "settings"})
        ASSERT_EQ(::chmod(Orsk::FileSystem::NativePath(scratch.Path(folder)).c_str(), 0555), 0) << folder;
    EXPECT_TRUE(Sorvel::Test::RunUnprivileged([&] {
        CSettingsFile settings("Sorvel", "Morvane", path);
        settings.Write("/Window/Width", 1024L);
        return settings.ReadLong("/Window/Width", 0) == 1024 && !settings.Flush();
    }));
    for (const char* folder : {"", "settings"})
        ASSERT_EQ(::chmod(Orsk::FileSystem::NativePath(scratch.Path(folder)).c_str(), 0700), 0) << folder;
    EXPECT_EQ(ReadFile(path), "[Window]\nWidth=800\n");
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"settings/", "settings/Sorvel.conf"}));
}

} // namespace

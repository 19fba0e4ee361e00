// The Fennik 5 renames the set-list folders of older backups before a restore; the files
// inside are instrument files in MBIN containers and must come through unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orsk/product/fennik/fennik5.h"
#include "tests/support/containerwriter.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Product;
using namespace Sorvel::Test;

namespace {

using CListing = std::vector<std::string>;

const SCaps kFennik5Caps{39, 150, 400, 9, 0};

struct SSong {
    const char* before; // where the older backup keeps it
    const char* after;  // where the restore must find it
    SContainerFile file;
};

std::vector<SSong> Songs()
{
    return {
        {"Set List/Bank 1/Opener.uf5t", "Set List/Set List 1/Opener.uf5t", {"uf5t", 0, 0, 1, "song one"}},
        {"Set List/Bank 1/Encore.uf5t", "Set List/Set List 1/Encore.uf5t", {"uf5t", 0, 9, 1, "song two"}},
        {"Set List/Bank 2/Ballad.uf5t", "Set List/Set List 2/Ballad.uf5t", {"uf5t", 1, 3, 1, "song three"}},
        {"Set List/Bank 4/Closer.uf5t", "Set List/Set List 4/Closer.uf5t", {"uf5t", 3, 0, 1, "song four"}},
        // Other partitions and folders that are no old bank stay where they are.
        {"Program/Bank 1/Grand.uf5p", "Program/Bank 1/Grand.uf5p", {"uf5p", 0, 0, 2, "program"}},
        {"Set List/Bank 5/Extra.uf5t", "Set List/Bank 5/Extra.uf5t", {"uf5t", 4, 0, 1, "extra"}},
    };
}

void ExpectSongsAt(const CScratchFolder& backup, const std::vector<SSong>& songs)
{
    for (const SSong& song : songs) {
        SCOPED_TRACE(song.after);
        const wxString path = backup.Path(song.after);
        EXPECT_EQ(ReadPayload(path), song.file.payload);
        EXPECT_EQ(ReadStoredPlace(path), (SStoredPlace{song.file.bank, song.file.location}));
    }
}

TEST(Fennik5Backup, OlderSetListFoldersAreRenamedBeforeARestore)
{
    CScratchFolder backup;
    const std::vector<SSong> songs = Songs();
    for (const SSong& song : songs) {
        WriteContainer(backup.Path(song.before), song.file);
    }

    CFennik5 model(kFennik5Caps);
    // A bundle is taken without looking at the disk.
    const CListing unpacked = backup.List();
    EXPECT_EQ(model.CheckArchiveVersion(true, backup.GetPath(), 7), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(backup.List(), unpacked);

    // The content version does not matter; a second run finds nothing left to do.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(model.CheckArchiveVersion(false, backup.GetPath(), 9), CProductBase::ARCHIVE_ACCEPTED);
        EXPECT_EQ(backup.List(), (CListing{
                                     "Program/",
                                     "Program/Bank 1/",
                                     "Program/Bank 1/Grand.uf5p",
                                     "Set List/",
                                     "Set List/Bank 5/",
                                     "Set List/Bank 5/Extra.uf5t",
                                     "Set List/Set List 1/",
                                     "Set List/Set List 1/Encore.uf5t",
                                     "Set List/Set List 1/Opener.uf5t",
                                     "Set List/Set List 2/",
                                     "Set List/Set List 2/Ballad.uf5t",
                                     "Set List/Set List 4/",
                                     "Set List/Set List 4/Closer.uf5t",
                                 }));
        ExpectSongsAt(backup, songs);
    }
    EXPECT_EQ(model.GetLastError(), "Success");
}

TEST(Fennik5Backup, ABackupWithoutSetListsPasses)
{
    CScratchFolder backup;
    WriteContainer(backup.Path("Program/Bank 1/Grand.uf5p"), {"uf5p", 0, 0, 2, "program"});
    CFennik5 model(kFennik5Caps);
    EXPECT_EQ(model.CheckArchiveVersion(false, backup.GetPath(), 0), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(backup.List(), (CListing{"Program/", "Program/Bank 1/", "Program/Bank 1/Grand.uf5p"}));
}

// A folder that cannot take its new name must not let the restore go on as if it had: the
// backup is refused with a reason, and nothing is lost.
TEST(Fennik5Backup, RefusesABackupWhoseSetListsCannotBeRenamed)
{
    CScratchFolder backup;
    WriteContainer(backup.Path("Set List/Bank 1/Opener.uf5t"), {"uf5t", 0, 0, 1, "song one"});
    WriteContainer(backup.Path("Set List/Bank 2/Ballad.uf5t"), {"uf5t", 1, 3, 1, "old ballad"});
    WriteContainer(backup.Path("Set List/Set List 2/Ballad.uf5t"), {"uf5t", 1, 3, 1, "new ballad"});

    CFennik5 model(kFennik5Caps);
    EXPECT_EQ(model.CheckArchiveVersion(false, backup.GetPath(), 1),
              CProductBase::ARCHIVE_NOT_CONVERTED);
    EXPECT_NE(model.GetLastError(), "Success");
    EXPECT_TRUE(model.GetLastError().Contains("\"Set List 1\""));

    // The other banks are still renamed; both ballads are kept.
    EXPECT_EQ(backup.List(), (CListing{
                                 "Set List/",
                                 "Set List/Bank 2/",
                                 "Set List/Bank 2/Ballad.uf5t",
                                 "Set List/Set List 1/",
                                 "Set List/Set List 1/Opener.uf5t",
                                 "Set List/Set List 2/",
                                 "Set List/Set List 2/Ballad.uf5t",
                             }));
    EXPECT_EQ(ReadPayload(backup.Path("Set List/Bank 2/Ballad.uf5t")), "old ballad");
    EXPECT_EQ(ReadPayload(backup.Path("Set List/Set List 2/Ballad.uf5t")), "new ballad");
    EXPECT_EQ(ReadPayload(backup.Path("Set List/Set List 1/Opener.uf5t")), "song one");
}

} // namespace

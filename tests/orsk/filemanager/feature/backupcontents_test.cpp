// The tree the restore's confirmation shows of an unpacked archive.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/feature/backup/backupcontents.h"
#include "tests/support/scratchfolder.h"

using Orsk::FileManager::Feature::CBackupContents;
using Orsk::FileManager::View::EIcon;
using Sorvel::Test::CScratchFolder;

namespace {

// "label(icon)[children]" for the whole tree.
std::string Describe(const std::vector<CBackupContents::SNode>& nodes)
{
    std::string text;
    for (const CBackupContents::SNode& node : nodes) {
        // The icon is printed as its enum number, so Hall with icon 10 comes out as "Hall(10)".
        text += node.label.ToStdString() + "(" + std::to_string(node.icon) + ")";
        if (!node.children.empty())
            text += "[" + Describe(node.children) + "]";
        // The last sibling gets a space too, hence the space before every closing bracket in the
        // expected string.
        text += " ";
    }
    return text;
}

} // namespace

// Neither meta.xml in the root nor loose.upno directly under Piano yields a node. Upright stays in
// Bank B but loses the level "deeper", and Hall hangs straight under Program because its bank
// differs from the partition only in case.
TEST(BackupContents, PartitionsBanksAndFilesAsTheArchiveHoldsThem)
{
    CScratchFolder folder;
    folder.Write("meta.xml", "<backup/>");
    folder.Write("Piano/Bank A/Concert Grand.upno", "x");
    folder.Write("Piano/Bank A/Felt.upno", "x");
    folder.Write("Piano/Bank B/deeper/Upright.upno", "x");
    folder.Write("Piano/loose.upno", "not in a bank: not shown");
    folder.Write("Program/program/Hall.ub4p", "a bank named like its partition");
    folder.Write("Other Model/Bank/Thing.xyz", "x");

    // An empty optional gives the partition, its bank and its file the warning icon. Otherwise the
    // returned icon goes to the files, while partition and banks keep the folder icon.
    const CBackupContents contents(folder.GetPath(), [](const wxString& name) -> std::optional<EIcon> {
        if (name == "Other Model")
            return std::nullopt;
        return name == "Piano" ? Orsk::FileManager::View::ICON_PIANO : Orsk::FileManager::View::ICON_PROGRAM;
    });

    // 4 folder, 2 warning, 6 piano, 10 program.
    EXPECT_EQ(Describe(contents.GetPartitions()),
              "Other Model(2)[Bank(2)[Thing(2) ] ] "
              "Piano(4)[Bank A(4)[Concert Grand(6) Felt(6) ] Bank B(4)[Upright(6) ] ] "
              "Program(4)[Hall(10) ] ");
}

TEST(BackupContents, AnEmptyOrMissingFolderShowsNothing)
{
    // The folder exists but holds nothing, whereas "missing" is never created; both must give an
    // empty list.
    CScratchFolder folder;
    EXPECT_TRUE(CBackupContents(folder.GetPath(), {}).GetPartitions().empty());
    EXPECT_TRUE(CBackupContents(folder.Path("missing"), {}).GetPartitions().empty());
}

TEST(BackupContents, TextsNameTheArchiveAndTheNextState)
{
    EXPECT_EQ(CBackupContents::GetQuestion("/home/u/Backup 2026-12-12.ubackup"),
              "The contents of your instrument will be replaced by the contents of backup archive "
              "\"Backup 2026-12-12\".\n\nDo you wish to continue?");
    // The argument is the current state, so false yields the label that offers to open the
    // details.
    EXPECT_EQ(CBackupContents::GetDetailsLabel(false), "Show Details >>");
    EXPECT_EQ(CBackupContents::GetDetailsLabel(true), "Hide Details <<");
    EXPECT_EQ(CBackupContents::GetExpandLabel(false), "Expand");
    EXPECT_EQ(CBackupContents::GetExpandLabel(true), "Collapse");
}

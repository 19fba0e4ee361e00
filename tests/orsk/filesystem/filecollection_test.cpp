/*
 * Checks which files a CFileCollection takes in when given a folder, a whole tree or a list of
 * paths. System litter and hidden entries are left out, and the rest keeps its order. Nothing
 * weeds out repeated files.
 */
#include <gtest/gtest.h>

#include "orsk/filesystem/filecollection.h"
#include "tests/support/scratchfolder.h"

using Orsk::FileSystem::CFileCollection;
using Sorvel::Test::CScratchFolder;

namespace {

// Bare names in the order of the collection, so one comparison checks both choice and order.
std::vector<std::string> Names(const CFileCollection& collection)
{
    std::vector<std::string> names;
    for (const auto& file : collection)
        names.push_back(file.GetFullName().utf8_string());
    return names;
}

// A folder as a desktop drop leaves it: one real file, the litter of other systems, a hidden
// file and a sub-folder.
void FillDropFolder(const CScratchFolder& scratch)
{
    // The odd capitals are meant: litter has to be recognised whatever its case.
    for (const char* name : {"drop/A.txt", "drop/thumbs.DB", "drop/._A.txt", "drop/desktop.ini",
                             "drop/.DS_Store", "drop/.hidden", "drop/noext", "drop/sub/B.txt",
                             "drop/sub/Desktop.INI", "drop/.git/config"})
        scratch.Write(name, "x");
}

} // namespace

TEST(CFileCollection, FolderModeTakesVisibleFilesDirectlyInside)
{
    CScratchFolder scratch;
    FillDropFolder(scratch);
    CFileCollection collection;
    collection.Add(scratch.Path("drop"), CFileCollection::AddMode_Folder);
    EXPECT_EQ(Names(collection), (std::vector<std::string>{"A.txt", "noext"}));
}

TEST(CFileCollection, TreeModeDescendsIntoVisibleFolders)
{
    CScratchFolder scratch;
    FillDropFolder(scratch);
    CFileCollection collection;
    collection.Add(scratch.Path("drop"), CFileCollection::AddMode_Tree);
    // The folder's own files come before those of its sub-folders. The config file is missing
    // because its folder is hidden.
    EXPECT_EQ(Names(collection), (std::vector<std::string>{"A.txt", "noext", "B.txt"}));

    // A path to a file adds just that file, even if it is already there: 3 and 1 make 4.
    collection.Add(scratch.Path("drop/sub/B.txt"), CFileCollection::AddMode_Tree);
    EXPECT_EQ(collection.GetCount(), 4u);
}

TEST(CFileCollection, AddFilesDropsSystemFilesAndKeepsOrder)
{
    CFileCollection collection;
    wxArrayString paths;
    for (const char* path : {"/x/b.usp", "/x/Thumbs.db", "/x/._b.usp", "/x/a.usp", "/x/.ds_store"})
        paths.Add(path);
    // None of these paths has to exist; the names alone decide.
    collection.AddFiles(paths);
    EXPECT_EQ(Names(collection), (std::vector<std::string>{"b.usp", "a.usp"}));
}

TEST(CFileCollection, MissingFolderAddsNothing)
{
    CFileCollection collection;
    collection.Add("/nonexistent/folder", CFileCollection::AddMode_Folder);
    EXPECT_TRUE(collection.IsEmpty());
}

TEST(CFileCollection, CursorPastTheEndIsCaught)
{
    CFileCollection collection;
    collection.AddFile("/x/a.usp");
    // Reading at the end throws instead of touching memory past the last file.
    EXPECT_THROW(*collection.end(), std::out_of_range);
}

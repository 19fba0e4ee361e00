/*
 * Checks how a collection of local files is filled, filtered, sorted, copied and emptied. Paths go
 * in one by one or as whole folders, and most results are read back as plain file names in
 * collection order. Files are written below a scratch folder where the disk matters; elsewhere the
 * paths are invented, since adding a single file does not look at the disk. Flags that record
 * where the files came from travel with copies and are checked beside the contents.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "tests/orsk/filestream/containerfiles.h"

using namespace Sorvel::Test;
using Orsk::FileManager::CLocalFile;
using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::CLocalFilePtr;

namespace {

// Only the name part is kept, so files from different folders can be compared in one short list.
// The order is that of the collection.
std::vector<std::string> Names(const CLocalFileCollection& collection)
{
    std::vector<std::string> names;
    for (const CLocalFilePtr file : collection)
        names.push_back(file->GetFullName().utf8_string());
    return names;
}

// For folder scans, whose listing order the file system decides. Tests that check order compare
// the names directly.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

wxArrayString Paths(std::initializer_list<const char*> paths)
{
    wxArrayString array;
    for (const char* path : paths)
        array.Add(path);
    return array;
}

class LocalFileCollection : public testing::Test {
protected:
    // A path below the scratch folder, sub-folders allowed.
    wxString Path(const wxString& relative) const
    {
        // Asking for a dummy name and cutting it off again yields the scratch folder itself, below
        // which the relative path may contain sub-folders.
        return wxFileName(m_folder.Path(wxS("x"))).GetPath() + wxS("/") + relative;
    }

    wxString Put(const wxString& relative, const Bytes& bytes = Bytes{1, 2, 3})
    {
        const wxString path = Path(relative);
        // Folders that already exist are no error, so several files can be put into one folder in
        // any order.
        std::filesystem::create_directories(std::filesystem::path(std::string(path.fn_str())).parent_path());
        WriteBytes(path, bytes);
        return path;
    }

    // A dropped folder: files to keep, the litter of other systems, hidden entries and a
    // sub-folder.
    void FillDrop()
    {
        // Two names are near misses that must survive the filter: "thumbs.db.bak" only begins like
        // a system file, and "x._usmp" has its "._" in the middle. The mixed case of the others
        // shows that system names are matched without regard to case.
        for (const char* name : {"drop/a.usmp", "drop/Thumbs.db", "drop/DESKTOP.INI", "drop/._x.usmp",
                                 "drop/.ds_store", "drop/thumbs.db.bak", "drop/x._usmp", "drop/.hidden",
                                 "drop/noext", "drop/sub/b.usmp", "drop/sub/desktop.ini",
                                 "drop/.git/c.usmp"})
            Put(name);
    }

    CContainerFolder m_folder;
};

} // namespace

TEST_F(LocalFileCollection, TreeModeGathersVisibleFilesAtAnyDepthWithoutSystemFiles)
{
    FillDrop();
    CLocalFileCollection collection;
    collection.AddPath(Path("drop"), CLocalFileCollection::ADD_TREE);
    EXPECT_TRUE(collection.IsFromPath());
    // Five of the twelve entries remain. "c.usmp" is an ordinary name but lies in a hidden folder,
    // so the folder's own name is enough to leave it out.
    EXPECT_EQ(Sorted(Names(collection)),
              (std::vector<std::string>{"a.usmp", "b.usmp", "noext", "thumbs.db.bak", "x._usmp"}));
}

TEST_F(LocalFileCollection, FolderModeTakesOnlyWhatIsDirectlyInside)
{
    FillDrop();
    CLocalFileCollection collection;
    collection.AddPath(Path("drop"), CLocalFileCollection::ADD_FOLDER);
    // The same filter as in tree mode, minus "b.usmp" from the sub-folder.
    EXPECT_EQ(Sorted(Names(collection)),
              (std::vector<std::string>{"a.usmp", "noext", "thumbs.db.bak", "x._usmp"}));

    // Folder mode adds nothing for a path that is a file or does not exist, while tree mode takes
    // both as entries.
    CLocalFileCollection none;
    none.AddPath(Path("drop/a.usmp"), CLocalFileCollection::ADD_FOLDER);
    none.AddPath(Path("missing"), CLocalFileCollection::ADD_FOLDER);
    EXPECT_EQ(none.Size(), 0u);
}

TEST_F(LocalFileCollection, PathsThatAreNoFolderAreTakenAsTheyAre)
{
    CLocalFileCollection collection;
    collection.AddPath(Path("missing.usmp"), CLocalFileCollection::ADD_TREE);
    collection.AddPath(Put("one.usmp"), CLocalFileCollection::ADD_TREE);
    EXPECT_EQ(Names(collection), (std::vector<std::string>{"missing.usmp", "one.usmp"}));
}

TEST_F(LocalFileCollection, AddPathFiltersWhatAddFileKept)
{
    CLocalFileCollection collection;
    // A single added file passes unfiltered, even under a system name. The next AddPath filters
    // the entire collection and not just its own additions, so this entry disappears then.
    collection.AddFile(Path("Thumbs.db"));
    collection.AddFile(Path("keep.usmp"));
    EXPECT_EQ(collection.Size(), 2u);
    EXPECT_FALSE(collection.IsFromPath());

    collection.AddPath(Put("other.usmp"), CLocalFileCollection::ADD_TREE);
    EXPECT_EQ(Names(collection), (std::vector<std::string>{"keep.usmp", "other.usmp"}));
}

TEST_F(LocalFileCollection, AddPathsSkipsWhatIsNotThere)
{
    Put("dir/a.usmp");
    Put("dir/deep/b.usmp");
    const wxString single = Put("single.usmp");
    CLocalFileCollection collection;
    collection.AddPaths(Paths({"/nonexistent/x.usmp"}));
    EXPECT_EQ(collection.Size(), 0u);
    wxArrayString paths;
    paths.Add(single);
    paths.Add(Path("dir"));
    collection.AddPaths(paths);
    // Compared unsorted: files follow the order of the given paths, and a folder is searched to
    // any depth.
    EXPECT_EQ(Names(collection), (std::vector<std::string>{"single.usmp", "a.usmp", "b.usmp"}));

    // AddFile takes the path on trust; the failure shows at the first open.
    collection.AddFile(wxS("/nonexistent/x.usmp"));
    Orsk::FileStream::EResult status = Orsk::FileStream::FS_SUCCESS;
    // Index 3 is the entry just added, behind the three found above.
    collection.At(3)->GetMetaData(&status);
    EXPECT_NE(status, 0);
}

TEST_F(LocalFileCollection, CommonFolder)
{
    struct SCase {
        std::vector<const char*> paths;
        wxString expected;
    };
    // Folders are compared by whole names, not by characters: "/home/u/ab/" and "/home/u/a/" share
    // the text "/home/u/a" but only the folder "/home/u/". Duplicates do no harm, and an empty
    // collection gives an empty result.
    const SCase cases[] = {
        {{}, wxString()},
        {{"/home/u/a/x.usp"}, wxS("/home/u/a/")},
        {{"/home/u/a/x.usp", "/home/u/a/y.usp"}, wxS("/home/u/a/")},
        {{"/home/u/a/x.usp", "/home/u/b/y.usp"}, wxS("/home/u/")},
        {{"/home/u/ab/x.usp", "/home/u/a/y.usp", "/home/u/a/z.usp"}, wxS("/home/u/")},
        {{"/home/u/a/x.usp", "/var/y.usp"}, wxS("/")},
        {{"/home/u/a/x.usp", "/home/u/a/x.usp"}, wxS("/home/u/a/")},
        // Nothing shared, as for two drives: the first file's folder.
        {{"left/a/x.usp", "right/y.usp"}, wxS("left/a/")},
    };
    for (const SCase& c : cases) {
        CLocalFileCollection collection;
        for (const char* path : c.paths)
            collection.AddFile(path);
        const wxFileName folder = collection.GetCommonFolder();
        EXPECT_EQ(folder.GetFullPath(), c.expected) << (c.paths.empty() ? "(empty)" : c.paths[0]);
        // The result must be a pure folder with no file name, even when it comes from a single
        // file.
        EXPECT_EQ(folder.GetFullName(), wxString());
    }
}

TEST_F(LocalFileCollection, SortByName)
{
    CLocalFileCollection collection;
    collection.AddFiles(Paths({"/x/b.usmp", "/x/B.usmp", "/x/a.usmp", "/y/Zed.usp"}));
    collection.Sort(CLocalFileCollection::SORT_BY_NAME);
    // Capitals come before small letters, so "Zed" precedes "a". The folder plays no part,
    // otherwise the file from /y would be last.
    EXPECT_EQ(Names(collection), (std::vector<std::string>{"B.usmp", "Zed.usp", "a.usmp", "b.usmp"}));
}

TEST_F(LocalFileCollection, SortByStoredBankAndLocation)
{
    const auto program = [](uint16_t bank, uint16_t location) {
        SMBINFields fields;
        fields.type = "upro";
        fields.bank = bank;
        fields.location = location;
        return MakeMBIN(fields, Pattern(64));
    };
    CLocalFileCollection collection;
    for (const wxString& path : {Put("raw.bin"), Put("p27.upno", program(2, 7)),
                                 Put("nobank.upno", program(0xFFFF, 1)),
                                 Put("p13.upno", program(1, 3)), Path("missing.upno"),
                                 Put("b11.upno", program(1, 1)), Put("a11.upno", program(1, 1))})
        collection.AddFile(path);
    // Sorting has to read each file's metadata. Bank 1 comes before bank 2, and within a bank the
    // location decides; a11 and b11 share 1/1 and fall back to their names, though b11 was added
    // first. Bank 0xFFFF ranks behind real banks but ahead of the two files that give no metadata.
    collection.Sort(CLocalFileCollection::SORT_BY_LOCATION);
    EXPECT_EQ(Names(collection),
              (std::vector<std::string>{"a11.upno", "b11.upno", "p13.upno", "p27.upno", "nobank.upno",
                                        "missing.upno", "raw.bin"}));
}

TEST_F(LocalFileCollection, CopiesShareFilesAndFlags)
{
    CLocalFileCollection source;
    source.AddPath(Put("a.usmp"), CLocalFileCollection::ADD_TREE);
    source.SetExtracted(true);

    const CLocalFileCollection copy(source);
    EXPECT_TRUE(copy.IsFromPath());
    EXPECT_TRUE(copy.IsExtracted());
    // The copy holds handles to the same file objects, so metadata read through one collection is
    // there for the other.
    EXPECT_EQ(copy.At(0).Get(), source.At(0).Get());

    CLocalFileCollection assigned;
    assigned.AddFile(wxS("/x/old.usmp"));
    // Assigning replaces what was there, so the old entry goes, and the flags come along with the
    // files.
    assigned.Assign(source);
    EXPECT_EQ(Names(assigned), (std::vector<std::string>{"a.usmp"}));
    EXPECT_TRUE(assigned.IsExtracted());

    // Clear keeps the flags, Reset drops them.
    assigned.Clear();
    EXPECT_EQ(assigned.Size(), 0u);
    EXPECT_TRUE(assigned.IsFromPath());
    // The new paths are taken as they are: the system name stays, as it does with AddFile.
    assigned.Reset(Paths({"/x/Thumbs.db"}));
    EXPECT_FALSE(assigned.IsFromPath());
    EXPECT_FALSE(assigned.IsExtracted());
    EXPECT_EQ(Names(assigned), (std::vector<std::string>{"Thumbs.db"}));
}

TEST_F(LocalFileCollection, FilesOutliveTheirCollection)
{
    CLocalFilePtr kept;
    {
        CLocalFileCollection collection;
        collection.AddFile(wxS("/x/a.usmp"));
        // This handle holds its own reference, so the file object stays alive when the collection
        // is destroyed.
        kept = collection.At(0);
    }
    EXPECT_EQ(kept->GetFullPath(), wxS("/x/a.usmp"));
}

TEST_F(LocalFileCollection, ContainsComparesPathsExactly)
{
    CLocalFileCollection collection;
    collection.AddFile(wxS("/x/Piano.upno"));
    // The argument is a new object, so a match can only come from the path. The second check
    // differs from it in one letter's case and must fail.
    EXPECT_TRUE(collection.Contains(CLocalFile::Create(wxS("/x/Piano.upno"))));
    EXPECT_FALSE(collection.Contains(CLocalFile::Create(wxS("/x/piano.upno"))));
}

TEST_F(LocalFileCollection, IterationErasureAndRangeChecks)
{
    CLocalFileCollection collection;
    collection.AddFiles(Paths({"/x/a.usmp", "/x/b.usmp", "/x/c.usmp"}));
    auto it = collection.Begin();
    ++it;
    collection.Erase(it);
    EXPECT_EQ(Names(collection), (std::vector<std::string>{"a.usmp", "c.usmp"}));

    // The old entry shows that GetPaths replaces the array's contents and does not append.
    wxArrayString paths = Paths({"stale"});
    collection.GetPaths(paths);
    EXPECT_EQ(paths, Paths({"/x/a.usmp", "/x/c.usmp"}));

    EXPECT_THROW(collection.At(2), std::out_of_range);
    // Dereferencing the end iterator throws like a bad index, where a standard container would
    // leave it undefined.
    EXPECT_THROW(*collection.End(), std::out_of_range);
}

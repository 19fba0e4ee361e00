// A virtual instrument that keeps its content in a folder.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <sys/stat.h>

#include <wx/filefn.h>

#include "sim/contentstore.h"
#include "sim/instrumentcontent.h"
#include "sim/modelchoice.h"
#include "sim/modelpartitions.h"
#include "sim/virtualinstrument.h"
#include "tests/support/killedchild.h"
#include "tests/support/scratchfolder.h"

namespace {

// The number appears in the folder as well: the file at bank 0, location 1 of this partition has
// its data in p1-b0-l1.bin, and records of the index name the partition by it.
constexpr int32_t kProgramPartition = 1;

// Builds a file whose fields apart from name and data are fixed, so a test can check after a
// restart that they came back, as ContentSurvivesARestart does with the time and the dependency.
Sim::SStoredFile File(const std::string& name, Sim::Bytes data)
{
    Sim::SStoredFile file;
    file.name = name;
    file.typeCode = 0x75707267;
    file.time = 123456;
    // Taken before the move on the next line, which may leave data empty and would then give a
    // size of 0.
    file.size = static_cast<uint32_t>(data.size());
    file.data = std::move(data);
    // The second argument is the bank, which the restart test reads back as 1.
    file.dependencies = {Tavik::Protocol::FileTransfer::SDepSpec(0, 1, 2)};
    return file;
}

// The first instrument lives in an inner block and is gone before the second opens the same
// folder, so what the second holds can only come from the disk.
TEST(Persistence, ContentSurvivesARestart)
{
    Sorvel::Test::CScratchFolder folder;
    Sim::Bytes bytes;
    // The cast wraps at 256: i = 37 gives 259, stored as 3. As 7 and 256 share no factor, each
    // byte value turns up, zero and line ends included, so data treated as text would not compare
    // equal.
    for (int i = 0; i < 3000; ++i)
        bytes.push_back(static_cast<uint8_t>(i * 7));
    {
        Sim::CVirtualInstrument instrument;
        ASSERT_EQ(instrument.PersistTo(folder.GetPath()), "");
        // The name ends in a single byte outside ASCII, which has to come back unchanged and not
        // converted to another encoding.
        instrument.FrontPanelAdd(kProgramPartition, {0, 1}, File("Grand \xE9", bytes));
        // Added and deleted while the folder is in use, so that its data file has to go again as
        // well.
        instrument.FrontPanelAdd(kProgramPartition, {0, 2}, File("Gone", {1, 2}));
        instrument.FrontPanelDelete(kProgramPartition, {0, 2});
        instrument.FrontPanelRenameBank(kProgramPartition, 3, "My bank");
        // Made on the content itself and not through the front panel. The file count at the end
        // leaves no room for data at this place.
        instrument.Content().Remove(0, {0, 0});
    }
    Sim::CVirtualInstrument restarted;
    ASSERT_EQ(restarted.PersistTo(folder.GetPath()), "");
    const Sim::CInstrumentContent& content = restarted.Content();
    const Sim::SStoredFile* file = content.Find(kProgramPartition, {0, 1});
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->name, "Grand \xE9");
    EXPECT_EQ(file->data, bytes);
    EXPECT_EQ(file->time, 123456u);
    ASSERT_EQ(file->dependencies.size(), 1u);
    EXPECT_EQ(file->dependencies[0].bank, 1);
    EXPECT_EQ(content.Find(kProgramPartition, {0, 2}), nullptr);
    EXPECT_EQ(content.Layout(kProgramPartition).banks[3].name, "My bank");
    EXPECT_EQ(content.Usage(kProgramPartition), restarted.Content().Usage(kProgramPartition));
    // Looks at the disk and not at the content: data left behind by "Gone" would make it three,
    // even though no record names it.
    EXPECT_EQ(folder.List().size(), 2u) << "the index and one data file";
}

// Each file is written under a new name and renamed into place: a file written again is a
// new inode.
ino_t Inode(const wxString& path)
{
    struct stat status {};
    // A path that stat cannot read gives 0, so a file that disappeared over the restart differs
    // from its recorded inode and fails the comparison too.
    return ::stat(path.fn_str(), &status) == 0 ? status.st_ino : 0;
}

// A restart takes the folder's content as it is: a folder that holds many files is not
// written again, with a sync of the whole disk, at every start.
TEST(Persistence, ARestartWritesNothingAgain)
{
    Sorvel::Test::CScratchFolder folder;
    {
        Sim::CVirtualInstrument instrument;
        ASSERT_EQ(instrument.PersistTo(folder.GetPath()), "");
        instrument.FrontPanelAdd(kProgramPartition, {0, 1}, File("Kept", {1, 2, 3}));
    }
    std::map<std::string, ino_t> before;
    for (const std::string& name : folder.List())
        before[name] = Inode(folder.Path(name));
    // Without files to compare, the loop over the inodes below would pass without checking
    // anything.
    ASSERT_GE(before.size(), 2u) << "the index and the data files";
    Sim::CVirtualInstrument restarted;
    ASSERT_EQ(restarted.PersistTo(folder.GetPath()), "");
    ASSERT_NE(restarted.Content().Find(kProgramPartition, {0, 1}), nullptr);
    // The restarted instrument is still alive here, so this covers what opening the folder writes,
    // not what closing it might.
    for (const auto& [name, inode] : before)
        EXPECT_EQ(Inode(folder.Path(name)), inode) << name << " was written again";

    // Changes after the restart are kept as before.
    restarted.FrontPanelAdd(kProgramPartition, {0, 2}, File("Added", {4}));
    // The instrument called restarted still exists when the third one reads the folder: the added
    // file has to be on the disk already, without waiting for a destructor.
    Sim::CVirtualInstrument third;
    ASSERT_EQ(third.PersistTo(folder.GetPath()), "");
    EXPECT_NE(third.Content().Find(kProgramPartition, {0, 1}), nullptr);
    EXPECT_NE(third.Content().Find(kProgramPartition, {0, 2}), nullptr);
}

// A folder without an index holds no content: a first store removes the data files of its
// partitions that no file of the content holds, leaves those of partitions it has not, and
// a restart finds what the store wrote.
TEST(Persistence, AFirstStoreRemovesDataNoFileHolds)
{
    Sorvel::Test::CScratchFolder folder;
    // Bank 40, location 40 of partition 1, where the content below has no file.
    const wxString unheld = folder.Write("p1-b40-l40.bin", "left by a crash");
    const wxString foreign = folder.Write("p99-b0-l0.bin", "not a partition of this instrument");
    // Has the name that the data of "Kept" will get, so the store meets a file that is already
    // there.
    const wxString overwritten = folder.Write("p1-b0-l1.bin", "older data");
    {
        Sim::CVirtualInstrument instrument;
        // Added before PersistTo, unlike in the other tests: the content exists first and the
        // folder receives it whole in one store.
        instrument.FrontPanelAdd(kProgramPartition, {0, 1}, File("Kept", {1, 2, 3}));
        ASSERT_EQ(instrument.PersistTo(folder.GetPath()), "");
    }
    EXPECT_FALSE(wxFileExists(unheld));
    EXPECT_TRUE(wxFileExists(foreign));
    // The older text is ten bytes long and the new data three. The exact comparison shows that no
    // tail of the old file remains.
    EXPECT_EQ(Sorvel::Test::ReadFile(overwritten), std::string("\x01\x02\x03"));
    Sim::CVirtualInstrument restarted;
    ASSERT_EQ(restarted.PersistTo(folder.GetPath()), "");
    const Sim::SStoredFile* kept = restarted.Content().Find(kProgramPartition, {0, 1});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->data, (Sim::Bytes{1, 2, 3}));
}

// What a partition holds, by place: each file's name and data.
using CHeld = std::map<Sim::SFileKey, std::pair<std::string, Sim::Bytes>>;

// Copies name and data, so a result stays as it was when the content changes later; the kill test
// takes its before and after from one model this way. Time, type and dependencies are left out of
// the comparison.
CHeld Held(const Sim::CInstrumentContent& content)
{
    CHeld held;
    for (const auto& [key, file] : content.Files(kProgramPartition))
        held[key] = {file.name, file.data};
    return held;
}

// The three files differ in name, length and bytes, so a swap, a move or data under the wrong name
// shows up in Held. The model and the instrument with a folder are both filled from here, so they
// start out equal.
void AddKeptFiles(Sim::CInstrumentContent& content)
{
    content.Add(kProgramPartition, {0, 1}, File("Grand", {1, 1, 1}));
    content.Add(kProgramPartition, {0, 2}, File("Strings", {2, 2}));
    content.Add(kProgramPartition, {0, 3}, File("Organ", {3}));
}

// A change killed at any point of its save leaves the folder whole: the next start finds the
// content from before the change or from after it, never a mix, never a folder it refuses (a
// refused folder would be replaced by the demo), and keeps what changes later.
TEST(Persistence, AChangeKilledWhileSavedLeavesTheOldContentOrTheNew)
{
    using Change = std::function<void(Sim::CInstrumentContent&)>;
    // Each change runs once on a model in memory, to learn the expected result, and once per step
    // in a child that saves to a folder.
    const struct {
        const char* what;
        Change change;
    } changes[] = {
        {"a new file", [](auto& content) { content.Add(kProgramPartition, {0, 5}, File("New", {5, 5})); }},
        {"a file written again", [](auto& content) { content.Add(kProgramPartition, {0, 1}, File("Grand 2", {9, 9, 9, 9})); }},
        {"a deleted file", [](auto& content) { content.Remove(kProgramPartition, {0, 2}); }},
        {"a moved file", [](auto& content) { content.Move(kProgramPartition, {0, 1}, {0, 6}); }},
        {"two swapped files", [](auto& content) { content.Swap(kProgramPartition, {0, 1}, {0, 2}); }},
        {"an emptied partition", [](auto& content) { content.RemoveAll(kProgramPartition); }},
    };
    // The index decides which content counts. For the deleted file, a kill after the data step
    // must still find {0, 2} with its bytes, so old data has to outlast the old index; once the
    // new index is written, the file is gone.
    const struct {
        Sim::CContentStore::EStep step;
        bool changed;  // what the next start finds
    } steps[] = {{Sim::CContentStore::STEP_DATA_WRITTEN, false}, {Sim::CContentStore::STEP_INDEX_WRITTEN, true}};
    for (const auto& [what, change] : changes) {
        // Has no folder: it only supplies the content expected before and after the change.
        Sim::CVirtualInstrument model;
        AddKeptFiles(model.Content());
        const CHeld before = Held(model.Content());
        change(model.Content());
        const CHeld after = Held(model.Content());
        for (const auto& [step, changed] : steps) {
            SCOPED_TRACE(std::string(what) + (changed ? ", killed once the index was written" : ", killed before the index"));
            // A new folder for each pair of change and step, twelve in all, so no round starts
            // from what a killed one left.
            Sorvel::Test::CScratchFolder folder;
            {
                // Ends with its block, so the starting content is fully stored before the child
                // opens the folder.
                Sim::CVirtualInstrument first;
                ASSERT_EQ(first.PersistTo(folder.GetPath()), "");
                AddKeptFiles(first.Content());
            }
            {
                Sorvel::Test::CKilledChild child([&](const std::function<void()>& stop) {
                    Sim::CVirtualInstrument instrument;
                    // The store is connected by hand here instead of through PersistTo, because
                    // the test needs the store itself to set the step hook.
                    Sim::CContentStore store(folder.GetPath());
                    std::string error;
                    // A folder that is not restored ends the child through std::_Exit, which runs
                    // no destructors, and the round never reaches its stop.
                    if (store.Load(instrument.Content(), error) != Sim::CContentStore::LOAD_RESTORED)
                        std::_Exit(4);
                    // Only the step under test stops the child. In the round for the index step,
                    // the data step is reported first and passes by.
                    store.SetStepHook([&](Sim::CContentStore::EStep reached) {
                        if (reached == step)
                            stop();
                    });
                    // Added after Load, so loading cannot set off a save. From here on the save
                    // runs inside the call that changes the content, and the stop happens within
                    // change().
                    instrument.Content().AddListener(
                        [&](const Sim::CInstrumentContent::SChange& done) { store.Save(instrument.Content(), done); });
                    change(instrument.Content());
                });
                // A child that finished its save without stopping would leave the new content,
                // which the index round would accept as a pass.
                ASSERT_TRUE(child.IsStopped());
            }
            {
                Sim::CVirtualInstrument restarted;
                ASSERT_EQ(restarted.PersistTo(folder.GetPath()), "");
                EXPECT_EQ(Held(restarted.Content()), changed ? after : before);
                // Shows that the folder left by the kill can still be saved to; the third
                // instrument then has to find this file beside the others.
                restarted.FrontPanelAdd(kProgramPartition, {1, 0}, File("Later", {7}));
            }
            Sim::CVirtualInstrument third;
            ASSERT_EQ(third.PersistTo(folder.GetPath()), "");
            CHeld expected = changed ? after : before;
            expected[{1, 0}] = {"Later", {7}};
            EXPECT_EQ(Held(third.Content()), expected);
        }
    }
}

const std::string kHeader = "sorvel-virtual-instrument " + std::to_string(Sim::CContentStore::kGeneration) + "\n";

// PersistTo returns the reason for refusing a folder, and the instrument then works without it:
// the file added afterwards reaches neither the index nor a data file.
TEST(Persistence, AFolderItCannotReadIsLeftAlone)
{
    // The temporary instrument is gone after this statement, so the name is kept as a copy.
    const std::string firstPartition = Sim::CVirtualInstrument().Content().Layout(0).name;
    // No case has data files beside its index. The overlong name and the file past its bank
    // therefore also show that these checks come before the search for the data.
    const struct {
        const char* name;
        std::string index;
        std::string error;
    } cases[] = {
        {"not an index", "something else\n", "the index is not a virtual instrument's"},
        {"another instrument's partitions", kHeader + "partition 0 6e6f 0\n",
         "line 2 of the index: a partition this instrument does not have"},
        {"a bank past the partition's", kHeader + "bank 1 99 41\n",
         "line 2 of the index: a bank this instrument does not have"},
        {"a file without its data", kHeader + "file 1 0 0 4 0 0 0 -1 1 0 41\n",
         "line 2 of the index: the data of a file is missing or too long"},
        {"a name longer than the partition allows", kHeader + "file 1 0 0 4 0 0 0 -1 1 0 " + std::string(600, '4') + "\n",
         "line 2 of the index: a file name longer than its partition allows"},
        {"a file past the end of its bank", kHeader + "file 1 0 0 4 0 0 0 -1 100000 0 41\n",
         "line 2 of the index: a file that reaches past the end of its bank"},
        {"a dependency before any file", kHeader + "\ndep 0 0 0 0 0 0 0 -\n",
         "line 3 of the index: a dependency without its file"},
        {"an unknown record", kHeader + "what 1\n", "line 2 of the index: an unknown record"},
        {"no partition at all", kHeader, "the index lacks the partition " + firstPartition},
    };
    for (const auto& [name, index, error] : cases) {
        Sorvel::Test::CScratchFolder folder;
        folder.Write("content.txt", index);
        Sim::CVirtualInstrument instrument;
        EXPECT_EQ(instrument.PersistTo(folder.GetPath()), error) << name;
        instrument.FrontPanelAdd(kProgramPartition, {0, 0}, File("New", {1}));
        EXPECT_EQ(Sorvel::Test::ReadFile(folder.Path("content.txt")), index) << name;
        EXPECT_EQ(folder.List().size(), 1u) << name;
    }
}

// A folder an older build wrote holds the demo of its day, perhaps in another layout: the
// instrument starts with the new demo instead, and nothing of the old folder is mixed in.
TEST(Persistence, AFolderOfAnOlderBuildIsReplacedByTheNewDemo)
{
    // The second index holds a record that the current generation refuses as unknown. Here it must
    // not matter, so the generation has to be judged before the records are read.
    const std::string olderIndexes[] = {
        "sorvel-virtual-instrument 1\npartition 0 00 0\nfile 0 0 0 2 0 0 0 -1 1 0 4f6c64\n",
        "sorvel-virtual-instrument " + std::to_string(Sim::CContentStore::kGeneration - 1) + "\nwhat 1\n",
        "sorvel-virtual-instrument\n",
    };
    for (const std::string& index : olderIndexes) {
        Sorvel::Test::CScratchFolder root;
        const std::optional<Sim::SModelChoice> model = Sim::ChooseModel("brallo4");
        ASSERT_TRUE(model);
        // Never given a folder, it holds the demo that the restarted instrument is compared with.
        Sim::CVirtualInstrument fresh(model->profile);
        {
            // Where the model keeps its content: found by persisting once, then made old.
            Sim::CVirtualInstrument first(model->profile);
            ASSERT_EQ(Sim::PersistModelContent(first, *model, root.GetPath()), "");
        }
        std::string folder;
        // Picks the folder at the top level: its only slash is the last character, so "a/" matches
        // while "a/b/" and "a/content.txt" do not. The slash is kept, so file names can be
        // appended directly.
        for (const std::string& entry : root.List())
            if (entry.back() == '/' && entry.find('/') == entry.size() - 1)
                folder = entry;
        ASSERT_FALSE(folder.empty());
        // Removes the files the first start wrote, so that the old index and the stale data are
        // all the folder holds. The rfind from position 0 tests whether the entry starts with the
        // folder.
        for (const std::string& entry : root.List()) {
            if (entry.rfind(folder, 0) == 0 && entry.back() != '/') {
                ASSERT_TRUE(wxRemoveFile(root.Path(entry)));
            }
        }
        root.Write(folder + "content.txt", index);
        root.Write(folder + "p9-b9-l9.bin", "stale");

        {
            Sim::CVirtualInstrument restarted(model->profile);
            ASSERT_EQ(Sim::PersistModelContent(restarted, *model, root.GetPath()), "") << index;
            for (int32_t p = 0; p < fresh.Content().PartitionCount(); ++p) {
                const auto& expected = fresh.Content().Files(p);
                const auto& found = restarted.Content().Files(p);
                // Equal counts, together with finding each expected key below, mean that no file
                // of the old folder was mixed in.
                ASSERT_EQ(found.size(), expected.size()) << index << " partition " << p;
                for (const auto& [key, file] : expected) {
                    // Stops the test here on a missing key, since at() below would throw.
                    ASSERT_TRUE(found.contains(key)) << index;
                    EXPECT_EQ(found.at(key).name, file.name);
                    EXPECT_EQ(found.at(key).data, file.data);
                }
            }
        }
        // The new index is written once the new demo's data is on the disk, at the latest
        // when the instrument goes.
        EXPECT_FALSE(wxFileExists(root.Path(folder + "p9-b9-l9.bin"))) << index;
        EXPECT_EQ(Sorvel::Test::ReadFile(root.Path(folder + "content.txt")).rfind(kHeader, 0), 0u) << index;
    }
}

// Models of one family have the same partitions: only their own folders keep their files
// apart. What each held is there again at the next start, the generic model's too.
TEST(Persistence, EveryModelKeepsItsOwnContent)
{
    Sorvel::Test::CScratchFolder root;
    const char* keys[] = {"varro4-ftv7", "varro4-ftv8", "generic"};
    // All models write to the same place, each under its own key. In a shared folder the last one,
    // "generic", would replace the others, and the second loop would read the wrong name.
    for (const char* key : keys) {
        const std::optional<Sim::SModelChoice> model = Sim::ChooseModel(key);
        ASSERT_TRUE(model) << key;
        Sim::CVirtualInstrument instrument(model->profile);
        ASSERT_EQ(Sim::PersistModelContent(instrument, *model, root.GetPath()), "") << key;
        instrument.FrontPanelAdd(0, {0, 0}, File(key, {1, 2, 3}));
    }
    // Starts only after all three have stored their file, so a later model had its chance to
    // overwrite an earlier one.
    for (const char* key : keys) {
        const std::optional<Sim::SModelChoice> model = Sim::ChooseModel(key);
        Sim::CVirtualInstrument restarted(model->profile);
        ASSERT_EQ(Sim::PersistModelContent(restarted, *model, root.GetPath()), "") << key;
        const Sim::SStoredFile* file = restarted.Content().Find(0, {0, 0});
        ASSERT_NE(file, nullptr) << key;
        EXPECT_EQ(file->name, key);
    }
}

TEST(ModelPartitions, EveryFamilyFitsTheProtocol)
{
    for (const std::string_view family : Sim::ModelFamilies()) {
        const auto partitions = Sim::ModelPartitions(family);
        EXPECT_FALSE(partitions.empty()) << family;
        // With 32 entries the highest number is 31; the real client refuses Begin(32).
        EXPECT_LE(partitions.size(), 32u) << family;
        for (const Sim::SPartitionProfile& partition : partitions) {
            EXPECT_LE(partition.banks.size(), 32u) << family << " " << partition.name;
            EXPECT_LT(partition.name.size(), 128u);
            // Strictly greater, so at least one block is left for files after the reserved ones.
            EXPECT_GT(partition.blockCount, partition.reservedBlocks);
        }
    }
    // An unknown family has to throw: an empty list could be taken for an instrument without
    // partitions.
    EXPECT_THROW(Sim::ModelPartitions("unknown"), std::out_of_range);
}

} // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/filename.h>

#include "orsk/filemanager/feature/bundle/bundlefiletree.h"
#include "orsk/filemanager/feature/bundle/bundlemeta.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::FileManager::Feature;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Tree = CBundleFileTree;

namespace {

CBundleMetaData::SFile Entry(const char* name, std::initializer_list<const char*> dependencies)
{
    CBundleMetaData::SFile file;
    file.name = name;
    for (const char* dependency : dependencies)
        file.dependencies.Add(dependency);
    return file;
}

std::vector<wxString> Collected(const Tree& tree, Tree::ECollect kind)
{
    std::vector<Tree::CNode*> nodes;
    EXPECT_EQ(tree.Collect(kind, nodes), Tree::TREE_OK);
    std::vector<wxString> names;
    for (const Tree::CNode* node : nodes)
        names.push_back(node->GetName());
    return names;
}

} // namespace

// The walks of a tree read from meta data: a shared sample once, where it is first reached;
// a program that is also another's dependency.
TEST(BundleFileTree, WalksFromMetaData)
{
    struct SCase {
        const char* title;
        std::vector<CBundleMetaData::SFile> files;
        std::vector<wxString> listedWithDependencies, listed, dependencies;
    };
    const SCase cases[] = {
        {"two programs share a sample",
         {Entry("A", {"S"}), Entry("B", {"S"})},
         {"A", "S", "B"}, {"A", "B"}, {"S"}},
        {"two programs play a third that is listed too",
         {Entry("A", {"C"}), Entry("B", {"C", "T"}), Entry("C", {"S"})},
         {"A", "C", "S", "B", "T"}, {"A", "B"}, {"S", "C", "T"}},
        {"a program depends on another program",
         {Entry("P", {"Q"}), Entry("Q", {"S"})},
         {"P", "Q", "S"}, {"P"}, {"S", "Q"}},
        {"a dependency named twice is kept once under a listed file",
         {Entry("P", {"Q"}), Entry("Q", {"S", "S"})},
         {"P", "Q", "S"}, {"P"}, {"S", "Q"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.title);
        Tree tree;
        wxString message;
        ASSERT_EQ(tree.BuildFromMetaData(c.files, "/tmp/bundle", message), Tree::TREE_OK);
        EXPECT_EQ(Collected(tree, Tree::COLLECT_LISTED_WITH_DEPENDENCIES), c.listedWithDependencies);
        EXPECT_EQ(Collected(tree, Tree::COLLECT_LISTED), c.listed);
        EXPECT_EQ(Collected(tree, Tree::COLLECT_DEPENDENCIES), c.dependencies);
    }
    Tree tree;
    wxString message;
    ASSERT_EQ(tree.BuildFromMetaData({Entry("P", {"Q"}), Entry("Q", {"S"})}, "/tmp/bundle", message), Tree::TREE_OK);
    EXPECT_EQ(tree.FindByName("Q")->GetKind(), Tree::KIND_BOTH);
    EXPECT_EQ(tree.FindByName("S")->GetKind(), Tree::KIND_DEPENDENCY);
    EXPECT_EQ(tree.FindByName("q"), nullptr);  // names match exactly
}

// Names are untrusted: anything that leaves the bundle's folder refuses the whole bundle.
TEST(BundleFileTree, NamesOutsideTheBundleAreRefused)
{
    const char* unsafe[] = {"../evil", "a/../../evil", "/etc/passwd", "a//b", "./a", "a/.", "", "\\\\server\\x",
                            "C:\\x", "a\\..\\..\\b"};
    for (const char* name : unsafe) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Tree::IsSafeRelativeName(name));
        for (const auto& files : {std::vector<CBundleMetaData::SFile>{Entry(name, {})},
                                  std::vector<CBundleMetaData::SFile>{Entry("P", {name})}}) {
            Tree tree;
            wxString message;
            EXPECT_EQ(tree.BuildFromMetaData(files, "/tmp/bundle", message), Tree::TREE_UNSAFE_NAME);
            EXPECT_EQ(message, "The bundle names a file outside it: \"" + wxString(name) + "\"");
            EXPECT_EQ(tree.GetCount(), 0u);
        }
    }
    for (const char* name : {"Program/A.ub4p", "Samp Lib/Strings..v2.usmp4", "a"})
        EXPECT_TRUE(Tree::IsSafeRelativeName(name)) << name;
}

// Dependencies that lead back to a file are refused instead of walked forever.
TEST(BundleFileTree, CyclesAreRefused)
{
    const std::vector<std::vector<CBundleMetaData::SFile>> cycles = {
        {Entry("A", {"A"})},
        {Entry("A", {"B"}), Entry("B", {"A"})},
        {Entry("X", {}), Entry("A", {"B"}), Entry("B", {"C"}), Entry("C", {"B"})},
    };
    for (const auto& files : cycles) {
        Tree tree;
        wxString message;
        EXPECT_EQ(tree.BuildFromMetaData(files, "/tmp/bundle", message), Tree::TREE_CYCLE);
        EXPECT_EQ(message, "The bundle's files depend on each other in a circle");
        EXPECT_EQ(tree.GetCount(), 0u);
    }
}

namespace {

// A ladder of diamonds: every rung's two files both use the next rung's two, so the number
// of paths doubles with each rung while the files grow by two.
std::vector<CBundleMetaData::SFile> Ladder(int rungs)
{
    std::vector<CBundleMetaData::SFile> files;
    const auto name = [](int rung, char side) { return wxString::Format("Program/r%d%c", rung, side); };
    for (int rung = 0; rung < rungs; ++rung)
        for (const char side : {'a', 'b'}) {
            CBundleMetaData::SFile file;
            file.name = name(rung, side);
            if (rung + 1 < rungs) {
                file.dependencies.Add(name(rung + 1, 'a'));
                file.dependencies.Add(name(rung + 1, 'b'));
            }
            files.push_back(file);
        }
    return files;
}

// Each file listed and using the next one.
std::vector<CBundleMetaData::SFile> Chain(int length, bool closed = false)
{
    std::vector<CBundleMetaData::SFile> files(length);
    for (int i = 0; i < length; ++i) {
        files[i].name = wxString::Format("Program/c%d", i);
        if (i + 1 < length || closed)
            files[i].dependencies.Add(wxString::Format("Program/c%d", (i + 1) % length));
    }
    return files;
}

} // namespace

// Hostile shapes of meta data: many paths through few files are walked once per file; a
// long chain is refused as too deep instead of exhausting the stack, also when it closes
// into a circle; a chain of exactly the allowed depth is taken.
TEST(BundleFileTree, HostileShapesAreWalkedOnceOrRefused)
{
    const wxString tooDeep = wxString::Format(
        "The bundle's files depend on each other too deeply (more than %d levels)", Tree::kMaxLevels);
    struct SCase {
        const char* title;
        std::vector<CBundleMetaData::SFile> files;
        Tree::EResult result;
        wxString message;
    };
    const SCase cases[] = {
        {"a ladder of six rungs", Ladder(6), Tree::TREE_OK, ""},
        {"a chain of the most levels", Chain(Tree::kMaxLevels), Tree::TREE_OK, ""},
        {"a chain one level longer", Chain(Tree::kMaxLevels + 1), Tree::TREE_TOO_DEEP, tooDeep},
        {"a ladder one rung too long", Ladder(Tree::kMaxLevels + 1), Tree::TREE_TOO_DEEP, tooDeep},
        {"a chain of 100,000 files", Chain(100000), Tree::TREE_TOO_DEEP, tooDeep},
        {"a short chain closed into a circle", Chain(5, true), Tree::TREE_CYCLE,
         "The bundle's files depend on each other in a circle"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.title);
        Tree tree;
        wxString message;
        ASSERT_EQ(tree.BuildFromMetaData(c.files, "/tmp/bundle", message), c.result);
        EXPECT_EQ(message, c.message);
        if (c.result != Tree::TREE_OK) {
            EXPECT_EQ(tree.GetCount(), 0u);
            continue;
        }
        EXPECT_EQ(tree.GetCount(), c.files.size());
        std::vector<Tree::CNode*> walked;
        ASSERT_EQ(tree.Collect(Tree::COLLECT_LISTED_WITH_DEPENDENCIES, walked), Tree::TREE_OK);
        EXPECT_EQ(walked.size(), c.files.size()) << "every file once";
        ASSERT_EQ(tree.Collect(Tree::COLLECT_DEPENDENCIES, walked), Tree::TREE_OK);
        EXPECT_EQ(walked.size(), c.files.size() - Collected(tree, Tree::COLLECT_LISTED).size());
    }
}

namespace {

// One file using count others, or the same one count times.
CBundleMetaData::SFile Wide(const char* name, int count, bool repeated)
{
    CBundleMetaData::SFile file;
    file.name = name;
    for (int i = 0; i < count; ++i)
        file.dependencies.Add(repeated ? wxString("Samp Lib/s") : wxString::Format("Samp Lib/s%d", i));
    return file;
}

// count files, each using every file of the list.
std::vector<CBundleMetaData::SFile> Everyone(int count)
{
    std::vector<CBundleMetaData::SFile> files(count);
    for (int i = 0; i < count; ++i) {
        files[i].name = wxString::Format("Program/e%d", i);
        for (int j = 0; j < count; ++j)
            files[i].dependencies.Add(wxString::Format("Program/e%d", j));
    }
    return files;
}

std::vector<CBundleMetaData::SFile> SharingOneSample(int count)
{
    std::vector<CBundleMetaData::SFile> files(count);
    for (int i = 0; i < count; ++i) {
        files[i].name = wxString::Format("Program/p%d", i);
        files[i].dependencies.Add("Samp Lib/s");
    }
    return files;
}

} // namespace

// Meta data of every hostile shape is taken or refused with its reason, never walked into
// freed memory, forever or off the stack: a file naming itself among its dependencies (whose
// list, once replaced while it was read, crashed the download), names repeated, circles,
// wide lists and long chains.
TEST(BundleFileTree, MetaDataOfAnyShapeIsTakenOrRefused)
{
    const wxString circle = "The bundle's files depend on each other in a circle";
    struct SCase {
        const char* title;
        std::vector<CBundleMetaData::SFile> files;
        Tree::EResult result;
        wxString message;
        std::size_t walked;  // files of the walk from the listed ones, when taken
    };
    const SCase cases[] = {
        {"self-listing among two dependencies", {Entry("P", {"S", "P"})}, Tree::TREE_CYCLE, circle, 0},
        {"self-listing first among several", {Entry("P", {"P", "S", "T", "P"})}, Tree::TREE_CYCLE, circle, 0},
        {"self-listing of a file another plays", {Entry("A", {"P"}), Entry("P", {"P", "S"})}, Tree::TREE_CYCLE,
         circle, 0},
        {"self-listing of a file listed before its player", {Entry("P", {"S", "P", "T"}), Entry("A", {"P"})},
         Tree::TREE_CYCLE, circle, 0},
        {"repeated: one sample named 40,000 times", {Wide("P", 40000, true)}, Tree::TREE_OK, "", 2},
        {"repeated: by a file another plays",
         {Entry("A", {"P", "P", "P"}), Wide("P", 1000, true)}, Tree::TREE_OK, "", 3},
        {"repeated: a file listed twice", {Entry("P", {"S"}), Entry("Q", {}), Entry("P", {"S"})},
         Tree::TREE_DUPLICATE, "The bundle lists the file \"P\" twice", 0},
        {"cyclic: a circle reached from a file listed before it",
         {Entry("A", {"B"}), Entry("B", {"C", "S"}), Entry("C", {"S", "B"})}, Tree::TREE_CYCLE, circle, 0},
        {"cyclic: every file uses every other", Everyone(100), Tree::TREE_CYCLE, circle, 0},
        {"wide: one file using 49,999 others", {Wide("P", 49999, false)}, Tree::TREE_OK, "", 50000},
        {"wide: 25,000 files sharing one sample", SharingOneSample(25000), Tree::TREE_OK, "", 25001},
        {"deep: a chain of 50,000 files", Chain(50000), Tree::TREE_TOO_DEEP,
         wxString::Format("The bundle's files depend on each other too deeply (more than %d levels)",
                          Tree::kMaxLevels),
         0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.title);
        Tree tree;
        wxString message;
        ASSERT_EQ(tree.BuildFromMetaData(c.files, "/tmp/bundle", message), c.result);
        EXPECT_EQ(message, c.message);
        std::vector<Tree::CNode*> walked;
        EXPECT_EQ(tree.Collect(Tree::COLLECT_LISTED_WITH_DEPENDENCIES, walked), Tree::TREE_OK);
        EXPECT_EQ(walked.size(), c.walked);
        if (c.result != Tree::TREE_OK)
            EXPECT_EQ(tree.GetCount(), 0u);
    }
}

// A tree built on the instrument's answers may hold what no reader would take: the walks
// refuse it the same way.
TEST(BundleFileTree, WalksOfATreeFromLocationsRefuseCirclesAndDepth)
{
    const auto program = [](int i) { return SFileLocation(6, 0, i); };
    Tree circle;
    circle.BuildFromLocations({program(0)}, "/tmp/bundle");
    circle.AddDependencies(program(0), {program(1)}, false);
    circle.AddDependencies(program(1), {program(2)}, false);
    circle.AddDependencies(program(2), {program(1)}, false);
    std::vector<Tree::CNode*> nodes;
    EXPECT_EQ(circle.Collect(Tree::COLLECT_DEPENDENCIES, nodes), Tree::TREE_CYCLE);
    EXPECT_TRUE(nodes.empty());

    Tree chain;
    chain.BuildFromLocations({program(0)}, "/tmp/bundle");
    for (int i = 0; i < Tree::kMaxLevels; ++i)
        chain.AddDependencies(program(i), {program(i + 1)}, false);
    EXPECT_EQ(chain.Collect(Tree::COLLECT_LISTED_WITH_DEPENDENCIES, nodes), Tree::TREE_TOO_DEEP);
    EXPECT_TRUE(nodes.empty());
}

TEST(BundleFileTree, BuiltFromLocationsWithTheirDependencies)
{
    const SFileLocation p1(6, 0, 0), p2(6, 0, 1), s(5, 0, 3), piano(1, 0, 0);
    Tree tree;
    tree.BuildFromLocations({p1, p2}, "/tmp/bundle");
    tree.AddDependencies(p1, {s, piano, s}, false);
    tree.AddDependencies(p2, {s}, false);
    EXPECT_EQ(tree.FindByLocation(p1)->GetDependencies().size(), 2u);  // s once
    EXPECT_EQ(tree.FindByLocation(s)->GetKind(), Tree::KIND_DEPENDENCY);
    tree.AddDependencies(p2, {s}, true);
    EXPECT_EQ(tree.FindByLocation(p2)->GetDependencies().size(), 2u);

    const wxString root = wxFileName("/tmp/bundle/").GetPath();
    tree.SetName(s, root + "/Samp Lib/Strings.usmp4");
    EXPECT_EQ(tree.FindByLocation(s)->GetName(), wxFileName("Samp Lib/Strings.usmp4").GetFullPath());
    EXPECT_EQ(tree.FindByRelativeName(root + "/Samp Lib/Strings.usmp4"), tree.FindByLocation(s));
    wxString outside = "/elsewhere/x";
    EXPECT_FALSE(Tree::MakeRelative(outside, root));
    EXPECT_EQ(outside, "/elsewhere/x");

    tree.MarkDone({s});
    EXPECT_EQ(tree.FindByLocation(s)->GetDone(), 1);
    tree.RemoveListed(s);  // not a listed file: stays
    EXPECT_NE(tree.FindByLocation(s), nullptr);
    tree.RemoveListed(p2);
    EXPECT_EQ(tree.FindByLocation(p2), nullptr);
    std::vector<Tree::CNode*> all;
    EXPECT_EQ(tree.Collect(Tree::COLLECT_ALL, all), Tree::TREE_OK);
    EXPECT_EQ(all.size(), 3u);
}

// Two selected programs, the first playing the second: whichever answer arrives first, the
// second stays a listed file whose own sound is walked, and the walks are the same.
TEST(BundleFileTree, ASelectedProgramThatAnotherPlaysKeepsItsSoundsInEitherOrder)
{
    const SFileLocation ballad(6, 0, 0), grand(6, 0, 1), piano(1, 0, 0), sample(5, 0, 3);
    std::vector<std::vector<SFileLocation>> walks;
    for (const bool balladFirst : {true, false}) {
        SCOPED_TRACE(balladFirst ? "the player answered first" : "the played answered first");
        Tree tree;
        tree.BuildFromLocations({ballad, grand}, "/tmp/bundle");
        if (balladFirst)
            tree.AddDependencies(ballad, {grand, sample}, true);
        tree.AddDependencies(grand, {piano}, false);
        if (!balladFirst)
            tree.AddDependencies(ballad, {grand, sample}, true);
        EXPECT_EQ(tree.FindByLocation(grand)->GetKind(), Tree::KIND_BOTH);
        EXPECT_TRUE(tree.FindByLocation(grand)->IsListed());
        std::vector<Tree::CNode*> nodes;
        ASSERT_EQ(tree.Collect(Tree::COLLECT_DEPENDENCIES, nodes), Tree::TREE_OK);
        std::vector<SFileLocation> walked;
        for (const Tree::CNode* node : nodes)
            walked.push_back(node->GetLocation());
        EXPECT_NE(std::find(walked.begin(), walked.end(), piano), walked.end()) << "the played program's piano";
        walks.push_back(walked);
    }
    EXPECT_EQ(walks[0], walks[1]);
}

// Two selected programs that both play a third selected one: the document names the third
// once, so that the bundle goes back in; before, its entry was written under each player and
// the reader refused the file listed twice.
TEST(BundleFileTree, AProgramPlayedByTwoIsWrittenOnceAndReadsBack)
{
    Sorvel::Test::CScratchFolder folder;
    const wxString root = wxFileName(folder.Path("bundle/")).GetPath();
    const SFileLocation first(6, 0, 0), second(6, 0, 1), shared(6, 0, 2), sample(5, 0, 3);
    Tree tree;
    tree.BuildFromLocations({first, second, shared}, root);
    tree.AddDependencies(first, {shared}, false);
    tree.AddDependencies(second, {shared, sample}, false);
    tree.AddDependencies(shared, {sample}, false);
    const std::pair<SFileLocation, const char*> names[] = {
        {first, "Program/A/One.ub4p"}, {second, "Program/A/Two.ub4p"}, {shared, "Program/A/Shared.ub4p"},
        {sample, "Samp Lib/A/Pad.usmp4"}};
    for (const auto& [location, name] : names)
        tree.SetName(location, root + wxFileName::GetPathSeparator() + wxFileName(name).GetFullPath());

    const wxString path = folder.Path("meta.xml");
    ASSERT_TRUE(CBundleMeta::Save(path, tree, 0));
    CBundleMetaData read(path);
    ASSERT_TRUE(read.Load()) << read.GetError();
    std::vector<wxString> entries;
    for (const CBundleMetaData::SFile& file : read.GetFiles())
        entries.push_back(wxFileName(file.name).GetName());
    EXPECT_EQ(entries, (std::vector<wxString>{"One", "Shared", "Two"}));
    Tree back;
    wxString message;
    EXPECT_EQ(back.BuildFromMetaData(read.GetFiles(), root, message), Tree::TREE_OK) << message;
}

/*
 * Checks a tree of a bundle's files, each with the files it depends on, built in two ways: from
 * meta data that gives names, and from locations whose dependencies are added one answer at a
 * time. Meta data is taken whole or not at all: a name that leads out of the folder or a circle of
 * dependencies leaves an empty tree and a message. The walks return nodes in a fixed order, which
 * the tests compare as lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/filename.h>

#include "orsk/feature/bundle/bundlefiletree.h"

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

// ASSERT would not compile here, as it returns from the function without a value. A failed walk is
// therefore reported by EXPECT, and the names collected so far are still returned.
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

// The walks of a tree read from meta data: a shared sample once per path, a program that
// is also another's dependency.
TEST(BundleFileTree, WalksFromMetaData)
{
    struct SCase {
        const char* title;
        std::vector<CBundleMetaData::SFile> files;
        std::vector<wxString> listedWithDependencies, listed, dependencies;
    };
    // In the second case P and Q are both entries of the meta data, but P depends on Q, so
    // COLLECT_LISTED gives P alone and Q shows up beneath it. COLLECT_DEPENDENCIES gives a file
    // after those it depends on, hence S before Q.
    const SCase cases[] = {
        {"two programs share a sample",
         {Entry("A", {"S"}), Entry("B", {"S"})},
         {"A", "S", "B", "S"}, {"A", "B"}, {"S", "S"}},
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
    // Drive letters and backslashes are refused whatever the platform, and so are empty parts,
    // single dots and an empty name, even where the path would stay in the folder.
    const char* unsafe[] = {"../evil", "a/../../evil", "/etc/passwd", "a//b", "./a", "a/.", "", "\\\\server\\x",
                            "C:\\x", "a\\..\\..\\b"};
    for (const char* name : unsafe) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Tree::IsSafeRelativeName(name));
        // Each name is tried as a listed file and as a dependency of P, whose own name is fine.
        // The count must be zero in both: P may not be left behind.
        for (const auto& files : {std::vector<CBundleMetaData::SFile>{Entry(name, {})},
                                  std::vector<CBundleMetaData::SFile>{Entry("P", {name})}}) {
            Tree tree;
            wxString message;
            EXPECT_EQ(tree.BuildFromMetaData(files, "/tmp/bundle", message), Tree::TREE_UNSAFE_NAME);
            EXPECT_EQ(message, "The bundle names a file outside it: \"" + wxString(name) + "\"");
            EXPECT_EQ(tree.GetCount(), 0u);
        }
    }
    // Two dots count only as a whole part of the path, so Strings..v2.usmp4 is accepted, as is a
    // space.
    for (const char* name : {"Program/A.ub4p", "Samp Lib/Strings..v2.usmp4", "a"})
        EXPECT_TRUE(Tree::IsSafeRelativeName(name)) << name;
}

// Dependencies that lead back to a file are refused instead of walked forever.
TEST(BundleFileTree, CyclesAreRefused)
{
    // In the last list the circle is B and C; X stands apart and A only leads into it, so a check
    // that merely looks for a way back to the first file would miss it.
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

TEST(BundleFileTree, BuiltFromLocationsWithTheirDependencies)
{
    const SFileLocation p1(6, 0, 0), p2(6, 0, 1), s(5, 0, 3), piano(1, 0, 0);
    Tree tree;
    tree.BuildFromLocations({p1, p2}, "/tmp/bundle");
    // With false a repeated s is dropped, so three given make two. With true, further down, p2
    // gets s a second time and has 1 + 1 = 2.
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
    // MakeRelative writes its result into its argument, so a refusal must leave the argument as it
    // was.
    wxString outside = "/elsewhere/x";
    EXPECT_FALSE(Tree::MakeRelative(outside, root));
    EXPECT_EQ(outside, "/elsewhere/x");

    tree.MarkDone({s});
    EXPECT_EQ(tree.FindByLocation(s)->GetDone(), 1);
    tree.RemoveListed(s);  // not a listed file: stays
    EXPECT_NE(tree.FindByLocation(s), nullptr);
    tree.RemoveListed(p2);
    EXPECT_EQ(tree.FindByLocation(p2), nullptr);
    // p2 is gone but s stays, as p1 still depends on it: p1, s and piano make three.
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
        // Answered first, ballad makes grand a dependency before grand's own piano is known;
        // answered second, grand already has it. The piano must be reached either way, and the
        // walk must keep the same order.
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

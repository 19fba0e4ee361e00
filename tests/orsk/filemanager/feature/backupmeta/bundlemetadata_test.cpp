/*
 * Checks how bundle metadata is written to and read back from an XML file, and which documents the
 * loader turns down. Most tests build a document as text from a root element and its children,
 * write it as meta.xml in a scratch folder, construct a CBundleMetaData on that path and call Load
 * before looking at any value or error. The round trip goes the other way: it fills a new object
 * through its setters, saves it and loads the result into a second object. Archive names are
 * checked both directly and through loading.
 */
#include <gtest/gtest.h>
#include <string>

#include "orsk/filemanager/feature/backupmeta/bundlemetadata.h"
#include "orsk/util/xml/xmlloader.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/shellcommand.h"
#include "tests/support/xmltext.h"

namespace {

using namespace Orsk::FileManager::Feature;
using namespace Sorvel::Test;

// The start tag is left open on purpose: Document appends the closing bracket, so a case can swap
// in a root with an attribute missing or malformed.
const std::string kRoot = "<bundle version=\"1\" product=\"38\" source=\"4\"";

// A document of the given root attributes and children.
std::string Document(const std::string& root, const std::string& children)
{
    // The end tag is fixed as bundle, so a case with another root element has to spell out its
    // whole text instead of calling this.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root + ">" + children + "</bundle>\n";
}

// Lets a dependency list be written inline, both as an argument to AddFile and as the expected
// value of a comparison.
wxArrayString Strings(std::initializer_list<const char*> texts)
{
    wxArrayString strings;
    for (const char* text : texts)
        strings.Add(text);
    return strings;
}

} // namespace

TEST(BundleMetaData, WhatTheConverterWritesReadsBack)
{
    CScratchFolder folder;
    CBundleMetaData document = CBundleMetaData::CreateNew(folder.Path("meta.xml"));
    document.AddFile("Programs/Jazz Organ.ub4p", Strings({"Samples/Leslie.usmp", "Pianos/Grand.upno"}));
    document.AddFile("Samples/Leslie.usmp", {});
    document.SetVersion(1);
    document.SetProduct(41);
    // A negative source is an ordinary value here and must survive the round trip; it does not
    // count as missing.
    document.SetSource(-1);
    document.SetProductVersion(254);
    document.SetContentVersion(3);
    document.SetConverted();
    document.SetConversionCount(2);
    document.SetIssueCount(1);
    ASSERT_TRUE(document.Save());

    const std::string text = ReadFile(folder.Path("meta.xml"));
    EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), std::string::npos);
    // The dependency count is not set by the test but follows from the list passed to AddFile: two
    // names give depCnt 2 and the attributes dep0 and dep1, numbered from zero in the order given.
    EXPECT_NE(text.find("  <file name=\"Programs/Jazz Organ.ub4p\" depCnt=\"2\" "
                        "dep0=\"Samples/Leslie.usmp\" dep1=\"Pianos/Grand.upno\"/>"),
              std::string::npos)
        << text;
    // An independent parser has to accept the file as well, so a mistake shared by the writer and
    // the loader would still show. This needs xmllint to be installed where the test runs.
    const auto lint = RunShell("xmllint --noout " + Quoted(folder.Path("meta.xml")));
    EXPECT_EQ(lint.status, 0) << lint.output;

    // A second object is used so that the values compared below can only come from the file, not
    // from what the setters left in memory.
    CBundleMetaData loaded(folder.Path("meta.xml"));
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetVersion(), 1);
    EXPECT_EQ(loaded.GetProduct(), 41);
    EXPECT_EQ(loaded.GetSource(), -1);
    EXPECT_EQ(loaded.GetProductVersion(), 254);
    EXPECT_EQ(loaded.GetContentVersion(), 3);
    EXPECT_TRUE(loaded.IsConverted());
    EXPECT_EQ(loaded.GetConversionCount(), 2);
    EXPECT_EQ(loaded.GetIssueCount(), 1);
    // This must stop the test on a wrong size, since the lines below index the first two entries.
    ASSERT_EQ(loaded.GetFiles().size(), 2u);
    EXPECT_EQ(loaded.GetFiles()[0].name, "Programs/Jazz Organ.ub4p");
    EXPECT_EQ(loaded.GetFiles()[0].dependencies, Strings({"Samples/Leslie.usmp", "Pianos/Grand.upno"}));
    EXPECT_TRUE(loaded.GetFiles()[1].dependencies.empty());
}

// The defaults differ: an absent version reads as -1, which keeps it apart from a real 0, while
// absent counts read as 0. The source is given in the root, so it shows that present values are
// not replaced.
TEST(BundleMetaData, MissingOptionalValuesReadAsTheirDefaults)
{
    CScratchFolder folder;
    CBundleMetaData document(folder.Write("meta.xml", Document(kRoot, "<file name=\"a.ub3f\" depCnt=\"0\"/>")));
    ASSERT_TRUE(document.Load());
    EXPECT_EQ(document.GetProductVersion(), -1);
    EXPECT_EQ(document.GetContentVersion(), -1);
    EXPECT_FALSE(document.IsConverted());
    EXPECT_EQ(document.GetConversionCount(), 0);
    EXPECT_EQ(document.GetIssueCount(), 0);
    EXPECT_EQ(document.GetSource(), 4);
}

// Every refusal says why; hostile nesting and sizes are refused before any tree is built,
// while a document just under those limits still loads.
TEST(BundleMetaData, OnlyWellFormedBundleDocumentsLoad)
{
    const std::string file = "<file name=\"a.ub3f\" depCnt=\"0\"/>";
    // Exactly as long as a token may be: this name still loads, and the case that appends one more
    // "n" is refused.
    const std::string longName(Orsk::Util::kMaxXmlTokenBytes, 'n');
    // Files that each name one dependency: two entries apiece.
    const auto pairs = [](int count) {
        // A file and its dependency both count towards the limit, so half of kMaxEntries in pairs
        // fills it exactly, and one further file without dependencies goes over it.
        std::string files;
        for (int i = 0; i < count; ++i)
            files += "<file name=\"p" + std::to_string(i) + "\" depCnt=\"1\" dep0=\"s\"/>";
        return files;
    };
    // Each case aims at one rule. The depth case nests kMaxXmlDepth - 2 elements because bundle
    // and file already take two levels. With depCnt 2 and only dep0 present, the dependency
    // reported as lacking is number 1, as numbering starts at zero. The document type case cuts
    // the first 39 characters, the 38 of the XML declaration and its line break, so that the
    // declaration does not end up behind the DOCTYPE.
    struct SCase {
        const char* what;
        std::string content;
        std::string error;  // its start; empty: the document loads
    } cases[] = {
        {"complete", Document(kRoot, file), ""},
        {"just under the limits",
         Document(kRoot, "<file name=\"" + longName + "\" depCnt=\"0\">" + Sorvel::Test::NestedElements(Orsk::Util::kMaxXmlDepth - 2)
                             + "</file>"),
         ""},
        {"the most entries", Document(kRoot, pairs(CBundleMetaData::kMaxEntries / 2)), ""},
        {"one entry more", Document(kRoot, pairs(CBundleMetaData::kMaxEntries / 2) + file),
         "The bundle lists too many entries"},
        {"a count beyond the entries", Document(kRoot, "<file name=\"a\" depCnt=\"2000000000\"/>"),
         "The bundle lists too many entries"},
        {"no file child", Document(kRoot, ""), "No file is listed."},
        {"other root", "<backup version=\"1\" product=\"38\" source=\"4\">" + file + "</backup>",
         "The root element is not \"bundle\"."},
        {"no version", Document("<bundle product=\"38\" source=\"4\"", file),
         "The attribute \"version\" is missing or not a number."},
        {"no source", Document("<bundle version=\"1\" product=\"38\"", file),
         "The attribute \"source\" is missing or not a number."},
        {"product not a number", Document("<bundle version=\"1\" product=\"3x\" source=\"4\"", file),
         "The attribute \"product\" is missing or not a number."},
        {"other child", Document(kRoot, "<program name=\"a\" depCnt=\"0\"/>"),
         "The element \"program\" is not a file entry."},
        {"no depCnt", Document(kRoot, "<file name=\"a.ub3f\"/>"),
         "The file entry \"a.ub3f\" has no valid dependency count."},
        {"no name", Document(kRoot, "<file depCnt=\"0\"/>"), "A file entry has no name"},
        {"fewer deps than counted", Document(kRoot, "<file name=\"a\" depCnt=\"2\" dep0=\"b\"/>"),
         "The file entry \"a\" lacks dependency 1"},
        {"negative count", Document(kRoot, "<file name=\"a\" depCnt=\"-1\"/>"),
         "The file entry \"a\" has no valid dependency count."},
        {"not XML", "<bundle", "The document is not well-formed XML"},
        {"empty file", "", "The document is not well-formed XML"},
        {"200,000 levels", Document(kRoot, Sorvel::Test::NestedElements(200000)), "The document's elements are nested deeper than"},
        {"an over-long name", Document(kRoot, "<file name=\"" + longName + "n\" depCnt=\"0\"/>"),
         "The document holds a name, value, text or comment longer than"},
        {"a document type", "<!DOCTYPE bundle>" + Document(kRoot, file).substr(39),
         "The document declares a document type"},
    };
    CScratchFolder folder;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CBundleMetaData document(folder.Write("meta.xml", c.content));
        EXPECT_EQ(document.Load(), c.error.empty());
        // Only the start is compared, because some messages go on with details that the table
        // leaves out. A document that loads must leave the error empty.
        EXPECT_TRUE(c.error.empty() ? document.GetError().empty() : document.GetError().StartsWith(c.error))
            << document.GetError();
    }
}

TEST(BundleMetaData, NamesThatLeaveTheArchiveAreRefused)
{
    // What counts is the whole path component: "..Grand.upno" merely begins with dots and is
    // accepted, while "." or ".." standing alone is refused. Empty components are refused too,
    // which covers the leading slash, the double slash, the trailing slash and the empty name. The
    // backslash case is refused as well.
    struct SCase {
        const char* name;
        bool safe;
    } cases[] = {
        {"Programs/a.ub3f", true}, {"a.ub3f", true}, {"Pianos/..Grand.upno", true},
        {"../a.ub3f", false}, {"Programs/../../a", false}, {"/etc/passwd", false},
        {"Programs\\..\\a", false}, {"./a", false}, {"Programs//a", false}, {"", false},
        {"Programs/", false}, {"..", false},
    };
    CScratchFolder folder;
    for (const SCase& c : cases) {
        EXPECT_EQ(CBundleMetaData::IsSafeArchivePath(c.name), c.safe) << c.name;
        const std::string attribute = std::string("\"") + c.name + "\"";
        // Load has to apply the same rule as the direct check to the entry's own name; the rest of
        // the document is valid, so the name alone decides the result.
        CBundleMetaData asName(
            folder.Write("meta.xml", Document(kRoot, "<file name=" + attribute + " depCnt=\"0\"/>")));
        EXPECT_EQ(asName.Load(), c.safe) << "name " << c.name;
        // The file name "a" is acceptable here, so a refusal can only come from the dependency.
        CBundleMetaData asDependency(folder.Write(
            "meta.xml", Document(kRoot, "<file name=\"a\" depCnt=\"1\" dep0=" + attribute + "/>")));
        EXPECT_EQ(asDependency.Load(), c.safe) << "dependency " << c.name;
    }
}

TEST(BundleMetaData, FilesReadBeforeAViolationStayListed)
{
    CScratchFolder folder;
    // The valid entry comes first and the bad one second, so the load fails after one entry has
    // already been stored.
    CBundleMetaData document(folder.Write(
        "meta.xml", Document(kRoot, "<file name=\"a\" depCnt=\"0\"/><file name=\"../b\" depCnt=\"0\"/>")));
    EXPECT_FALSE(document.Load());
    // A failed Load does not clear the list, so callers must go by its return value and not by
    // whether files are present.
    ASSERT_EQ(document.GetFiles().size(), 1u);
    EXPECT_EQ(document.GetFiles()[0].name, "a");
}

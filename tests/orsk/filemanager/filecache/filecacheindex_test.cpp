/*
 * Tests the cache's index, an XML file that gives a time to each cached file name: what Load
 * accepts, what Save writes, which entry counts as the oldest, and the texts for the result codes.
 * Document and Entry compose the input in the same layout that Save produces, so they also serve
 * as expected output. Every fixture test has a scratch folder and an index object of its own,
 * empty until the test loads a document or touches names.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "orsk/filemanager/filecache/filecacheindex.h"
#include "orsk/filemanager/filecache/filecacheresult.h"
#include "orsk/util/xml/xmlloader.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/userenvironment.h"
#include "tests/support/xmltext.h"

using namespace Orsk::FileManager;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::CUserEnvironment;
using Sorvel::Test::ReadFile;
using Sorvel::Test::Repeat;

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Values are put in unescaped, which lets a case pass a character reference such as the tab in the
// name tests. The attribute order is the one Save writes.
std::string Entry(const std::string& name, const std::string& date = "2024-01-15",
                  const std::string& time = "08:00:00")
{
    return "  <entry date=\"" + date + "\" time=\"" + time + "\" name=\"" + name + "\"/>\n";
}

std::string Document(const std::string& entries, const std::string& version = "1")
{
    return kDeclaration + "<root version=\"" + version + "\">\n" + entries + "</root>\n";
}

// Counts in the raw text and not through Load, whose own limit would hide how many entries were
// written.
size_t CountEntries(const std::string& text)
{
    size_t count = 0;
    for (size_t at = text.find("<entry "); at != std::string::npos; at = text.find("<entry ", at + 1))
        ++count;
    return count;
}

class FileCacheIndex : public testing::Test {
protected:
    wxString Write(const std::string& content) { return m_scratch.Write("cache_db.xml", content); }

    CUserEnvironment m_environment;
    CScratchFolder m_scratch;
    // Declared after m_scratch, because its path comes from there and members are built in the
    // order of their declaration.
    CFileCacheIndex m_index{m_scratch.Path("cache_db.xml")};
};

} // namespace

TEST_F(FileCacheIndex, ReadsAnyLayoutAndWritesItsOwn)
{
    // This layout is not the index's own: another element name, attributes in another order, a
    // comment, a separate end tag. Of the two a.upno entries the one of 2024, both first and
    // newer, has to win.
    Write(kDeclaration +
          "<root version=\"1\">\n"
          "<item name=\"b.usmp\" time=\"13:05:09\" date=\"2024-07-01\"/>\n"
          "    <!-- a comment -->\n"
          "  <entry date=\"2024-01-15\" time=\"08:00:00\" name=\"a.upno\"></entry>\n"
          "  <entry date=\"2023-01-01\" time=\"00:00:00\" name=\"a.upno\"/>\n"
          "</root>");
    ASSERT_EQ(m_index.Load(), INDEX_OK);
    EXPECT_FALSE(m_index.IsDirty());
    // Local times of the pinned zone: winter and summer time.
    EXPECT_EQ(m_index.GetTime("a.upno"), 1705302000);
    // 13:05:09 on 1 July is 11:05:09 UTC, two hours behind local time, while 08:00:00 on 15
    // January is 07:00:00 UTC, one hour behind. A fixed offset would get one of them wrong.
    EXPECT_EQ(m_index.GetTime("b.usmp"), 1719831909);

    ASSERT_EQ(m_index.Save(), INDEX_OK);
    EXPECT_EQ(ReadFile(m_index.GetPath()),
              Document(Entry("a.upno") + Entry("b.usmp", "2024-07-01", "13:05:09")));
}

TEST_F(FileCacheIndex, LoadResults)
{
    // The cut at 60 characters falls after the declaration (39), the root line (19) and two spaces
    // of indentation, so root is left open. The last case goes right up to both limits: a value of
    // kMaxXmlTokenBytes, and kMaxXmlDepth open elements, made up of root, the one with the value
    // and kMaxXmlDepth - 2 more.
    const struct {
        const char* what;
        std::string content;
        int result;
    } cases[] = {
        {"truncated", Document(Entry("a.usmp")).substr(0, 60), INDEX_NOT_XML},
        {"not XML", "cache of sounds\n", INDEX_NOT_XML},
        {"empty file", "", INDEX_NOT_XML},
        {"unclosed element", kDeclaration + "<root version=\"1\">\n" + Entry("a.usmp"), INDEX_NOT_XML},
        {"no version", kDeclaration + "<root>\n" + Entry("a.usmp") + "</root>\n", INDEX_NO_VERSION},
        {"version not a number", Document(Entry("a.usmp"), "one"), INDEX_NO_VERSION},
        {"version 2", Document(Entry("a.usmp"), "2"), INDEX_WRONG_VERSION},
        {"version 1", Document(Entry("a.usmp")), INDEX_OK},
        {"200,000 levels", Document(Repeat("<e>", 200000) + Repeat("</e>", 200000)), INDEX_NOT_XML},
        {"an over-long value", Document(Entry("a.usmp") + Entry(std::string(Orsk::Util::kMaxXmlTokenBytes + 1, 'n'))),
         INDEX_NOT_XML},
        {"a document type", "<!DOCTYPE root>" + Document(Entry("a.usmp")).substr(kDeclaration.size()), INDEX_NOT_XML},
        {"just under the limits",
         Document(Entry("a.usmp") + "<e v=\"" + std::string(Orsk::Util::kMaxXmlTokenBytes, 'v') + "\">"
                  + Repeat("<e>", Orsk::Util::kMaxXmlDepth - 2) + Repeat("</e>", Orsk::Util::kMaxXmlDepth - 1)),
         INDEX_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.content);
        EXPECT_EQ(m_index.Load(), c.result);
        // One index object loads every case in turn, so a failed load must also drop what the last
        // good one left: the entry from "version 1" has to be gone after "200,000 levels".
        EXPECT_EQ(m_index.GetCount(), c.result == INDEX_OK ? 1u : 0u);
    }
    ::unlink(m_index.GetPath().fn_str());
    EXPECT_EQ(m_index.Load(), INDEX_MISSING);
}

TEST_F(FileCacheIndex, TakesOnlyCompleteEntriesWithSafeNames)
{
    // Five characters are left for .usmp, which makes the first name 128 long and still taken; one
    // x more is refused.
    const std::string longest(128 - 5, 'n');
    const struct {
        std::string element;
        bool taken;
    } cases[] = {
        {Entry(longest + ".usmp"), true},
        {Entry(longest + "x.usmp"), false},                // 129 characters
        {Entry("Fl\xc3\xbc" "gel.usmp"), false},            // not ASCII
        {Entry("../outside.usmp"), false},
        {Entry("sub/inside.usmp"), false},
        {Entry("sub\\inside.usmp"), false},
        {Entry(".."), false},
        {Entry("."), false},
        {Entry(""), false},
        {Entry("tab&#9;name.usmp"), false},
        {Entry("no-date.usmp", "", "08:00:00"), false},
        {Entry("bad-date.usmp", "2024-13-45"), false},
        {Entry("bad-time.usmp", "2024-01-15", "25:61:00"), false},
        {"  <entry date=\"2024-01-15\" name=\"no-time.usmp\"/>\n", false},
        {"  <entry date=\"2024-01-15\" time=\"08:00:00\"/>\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        Write(Document(c.element));
        // A bad entry is passed over and the document still loads, so the count alone tells
        // whether it was taken.
        ASSERT_EQ(m_index.Load(), INDEX_OK);
        EXPECT_EQ(m_index.GetCount(), c.taken ? 1u : 0u);
    }
}

TEST_F(FileCacheIndex, WritesOnlyAsciiNamesInNameOrder)
{
    m_index.Touch("b.usmp");
    m_index.Touch(wxString::FromUTF8("Fl\xc3\xbc" "gel.usmp"));
    m_index.Touch("a.usmp");
    EXPECT_TRUE(m_index.IsDirty());
    ASSERT_EQ(m_index.Save(), INDEX_OK);
    EXPECT_FALSE(m_index.IsDirty());
    const std::string text = ReadFile(m_index.GetPath());
    EXPECT_EQ(CountEntries(text), 2u);
    EXPECT_LT(text.find("a.usmp"), text.find("b.usmp"));
    // The ASCII tail of the name is searched for, as it would be there however the letter before
    // it was encoded.
    EXPECT_EQ(text.find("gel.usmp"), std::string::npos);
}

TEST_F(FileCacheIndex, EntryLimitsOnWritingAndReading)
{
    std::string entries;
    char name[32];
    for (int i = 0; i < 9000; ++i) {
        snprintf(name, sizeof name, "%05d.usmp", i);
        entries += Entry(name);
    }
    Write(Document(entries));
    ASSERT_EQ(m_index.Load(), INDEX_OK);
    EXPECT_EQ(m_index.GetCount(), 8193u);

    // Loading stopped at 8193 of the 9000 entries, too few to reach the limit on writing. Touch
    // takes the index past that, and the entries written end at 8194.
    for (int i = 0; i < 9000; ++i) {
        snprintf(name, sizeof name, "%05d.usmp", i);
        m_index.Touch(name);
    }
    ASSERT_EQ(m_index.Save(), INDEX_OK);
    EXPECT_EQ(CountEntries(ReadFile(m_index.GetPath())), 8194u);
}

TEST_F(FileCacheIndex, OldestFirstAndByNameAmongEqualTimes)
{
    Write(Document(Entry("c.usmp", "2024-01-15", "08:00:00") + Entry("b.usmp", "2024-01-15", "08:00:00") +
                   Entry("a.usmp", "2024-02-01", "08:00:00")));
    ASSERT_EQ(m_index.Load(), INDEX_OK);
    EXPECT_EQ(m_index.GetOldest(), "b.usmp");
    // A name in the list is passed over, and c.usmp, with the same time, comes next.
    EXPECT_EQ(m_index.GetOldest({"b.usmp"}), "c.usmp");
    // Touch sets the present time, later than the dates in the document, so b.usmp moves behind
    // a.usmp as well.
    m_index.Touch("b.usmp");
    EXPECT_EQ(m_index.GetOldest(), "c.usmp");
    m_index.RemoveEntry("c.usmp");
    EXPECT_EQ(m_index.GetOldest(), "a.usmp");
    m_index.Clear();
    EXPECT_EQ(m_index.GetOldest(), "");
}

TEST_F(FileCacheIndex, SavingReplacesTheFileInOneStep)
{
    const std::string old = Document(Entry("old.usmp"));
    Write(old);
    // A second name for the old file: rewriting in place would change what it reads.
    const wxString link = m_scratch.Path("link.xml");
    ASSERT_EQ(::link(m_index.GetPath().fn_str(), link.fn_str()), 0);
    m_index.Touch("new.usmp");
    ASSERT_EQ(m_index.Save(), INDEX_OK);
    // Save has put a new file under the index's name, while the link still leads to the old one.
    EXPECT_EQ(ReadFile(link), old);
    EXPECT_NE(ReadFile(m_index.GetPath()).find("new.usmp"), std::string::npos);
    // Nothing is left beside it.
    EXPECT_EQ(m_scratch.List(), (std::vector<std::string>{"cache_db.xml", "link.xml"}));
}

TEST_F(FileCacheIndex, SavingIntoAMissingFolderFails)
{
    CFileCacheIndex index(m_scratch.Path("gone/cache_db.xml"));
    index.Touch("a.usmp");
    EXPECT_EQ(index.Save(), INDEX_WRITE_FAILED);
    // A failed save leaves the change marked as unsaved, so a later Save still has it to write.
    EXPECT_TRUE(index.IsDirty());
}

// Every result of the cache and of its index, in order: a text missing or out of place in
// the tables shows here, and a number outside them reads as undefined.
TEST(FileCacheResultTexts, EveryResultHasItsOwnText)
{
    // The value is an int because some rows lie outside the enumerations. Each lambda casts it to
    // the enumeration of its table, which gives both tables one function type. The rows with + 1
    // stand just past the last result: a result added at the end needs a row of its own and moves
    // them.
    const struct {
        int value;
        wxString text;
        wxString (*table)(int);
    } cases[] = {
        {CACHE_OK, "No error", [](int v) { return GetCacheResultText(ECacheResult(v)); }},
        {CACHE_NOT_CACHED, "The file is not in the cache", [](int v) { return GetCacheResultText(ECacheResult(v)); }},
        {CACHE_REFUSED, "Refused by the cache", [](int v) { return GetCacheResultText(ECacheResult(v)); }},
        {CACHE_VERIFY_FAILED, "The file failed its verification",
         [](int v) { return GetCacheResultText(ECacheResult(v)); }},
        {CACHE_CHECKSUM_ERROR, "The file is corrupt (checksum error)",
         [](int v) { return GetCacheResultText(ECacheResult(v)); }},
        {CACHE_FOLDER_UNUSABLE, "The cache folder cannot be used",
         [](int v) { return GetCacheResultText(ECacheResult(v)); }},
        {CACHE_COPY_FAILED, "Unable to copy the file", [](int v) { return GetCacheResultText(ECacheResult(v)); }},
        {CACHE_DELETE_FAILED, "Unable to delete the file", [](int v) { return GetCacheResultText(ECacheResult(v)); }},
        {CACHE_DELETE_FAILED + 1, "Undefined error", [](int v) { return GetCacheResultText(ECacheResult(v)); }},
        {-1, "Undefined error", [](int v) { return GetCacheResultText(ECacheResult(v)); }},
        {INDEX_OK, "No error", [](int v) { return GetCacheIndexResultText(ECacheIndexResult(v)); }},
        {INDEX_NOT_XML, "The index is not a readable XML document",
         [](int v) { return GetCacheIndexResultText(ECacheIndexResult(v)); }},
        {INDEX_WRITE_FAILED, "Unable to write the index",
         [](int v) { return GetCacheIndexResultText(ECacheIndexResult(v)); }},
        {INDEX_MISSING, "No index file", [](int v) { return GetCacheIndexResultText(ECacheIndexResult(v)); }},
        {INDEX_WRONG_VERSION, "Unsupported index version",
         [](int v) { return GetCacheIndexResultText(ECacheIndexResult(v)); }},
        {INDEX_NO_VERSION, "The index has no version",
         [](int v) { return GetCacheIndexResultText(ECacheIndexResult(v)); }},
        {INDEX_NO_VERSION + 1, "Undefined error", [](int v) { return GetCacheIndexResultText(ECacheIndexResult(v)); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.table(c.value), c.text) << c.value;
}

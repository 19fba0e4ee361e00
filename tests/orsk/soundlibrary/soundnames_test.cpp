/*
 * Checks the tables that turn a 32-bit hash of a sound name back into the name, and the XML cache
 * that carries learned names from one run to the next. Names live in one process-wide CSoundNames,
 * split by kind: 0 for pianos, 1 for samples. Most fixture tests follow one path: names go in
 * through Learn, Register or a hand-written file, SaveCache or LoadCache runs, and lookups by kind
 * show what survived. Between save and load the tables must be emptied with Reset, or a lookup
 * would prove nothing about the file.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>
#include <wx/filefn.h>
#include <wx/log.h>

#include "orsk/soundlibrary/builtinsoundnames.h"
#include "orsk/soundlibrary/soundfilename.h"
#include "orsk/soundlibrary/soundnames.h"
#include "orsk/util/util.h"
#include "orsk/util/xml/xmlloader.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/shellcommand.h"
#include "tests/support/userenvironment.h"

using namespace Orsk::SoundLibrary;
using namespace Sorvel::Test;

namespace {

class SoundNameCache : public testing::Test {
protected:
    // m_names refers to a singleton that outlives the fixture, so it is emptied on both sides of a
    // test: before, against names left by tests without this fixture, and after, so that none leak
    // out.
    void SetUp() override { m_names.Reset(); }
    void TearDown() override { m_names.Reset(); }

    // A cache file of the given entries, as "<entry .../>" lines.
    void WriteCache(const std::string& version, const std::string& entries)
    {
        m_home.GetHome();
        // Version and entries go in unescaped, so a caller can write damaged XML on purpose. The
        // root's end tag is always added, even after a broken entry.
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root version=\"" + version + "\">\n" +
                           entries + "</root>\n";
        std::FILE* file = std::fopen(CSoundNames::GetCacheFilePath().fn_str(), "w");
        // On failure ASSERT_NE returns from this helper only; the calling test carries on.
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    bool Knows(int kind, const wxString& name) { return m_names.Contains(kind, name); }

    CUserEnvironment m_home;
    CSoundNames& m_names = CSoundNames::Get();
};

// The name is not escaped, so it must hold no quote, ampersand or angle bracket. Entry(1, "Alpha")
// gives one indented line with map 1 and name Alpha.
std::string Entry(int kind, const std::string& name)
{
    return "  <entry map=\"" + std::to_string(kind) + "\" name=\"" + name + "\"/>\n";
}

// The warnings logged while it lives.
class CWarnings : public wxLog {
public:
    // SetActiveTarget returns the target it replaces. It is kept for the destructor, since
    // otherwise wxLog would go on pointing at a destroyed object. Nested instances must therefore
    // end in reverse order.
    CWarnings() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CWarnings() override { wxLog::SetActiveTarget(m_previous); }

    std::vector<wxString> m_texts;

protected:
    // Nothing is passed on to the previous target, so messages of other levels vanish while this
    // object lives.
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        if (level == wxLOG_Warning)
            m_texts.push_back(text);
    }

private:
    wxLog* m_previous;
};

} // namespace

TEST(BuiltInSoundNames, RowsKeepTheirRulesAndAllIdsDiffer)
{
    std::set<std::uint32_t> ids;
    for (const char* row : kBuiltInPianoNames) {
        const std::string name(row);
        // Strictly shorter than the row width, which leaves room for a terminating zero.
        EXPECT_LT(name.size(), kBuiltInPianoWidth);
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](unsigned char c) { return c >= 32 && c < 128; })) << name;
        SSoundFileName parsed;
        parsed.Parse(wxString::FromAscii(row), false);
        // A piano row must parse with a version and a sample row without one; this is what tells
        // the two tables' naming apart.
        EXPECT_FALSE(parsed.m_version.empty()) << name;
        // One set serves both loops, so a piano and a sample with the same hash fail too.
        // LookupAny gets no kind and could not tell such a pair apart.
        EXPECT_TRUE(ids.insert(Orsk::Util::HashString(row)).second) << name;
    }
    for (const char* row : kBuiltInSampleNames) {
        const std::string name(row);
        EXPECT_LT(name.size(), kBuiltInSampleWidth);
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](unsigned char c) { return c >= 32 && c < 128; })) << name;
        SSoundFileName parsed;
        parsed.Parse(wxString::FromAscii(row), false);
        EXPECT_TRUE(parsed.m_version.empty()) << name;
        EXPECT_TRUE(ids.insert(Orsk::Util::HashString(row)).second) << name;
    }
    // Holds only if no hash repeated and the loops walked as many rows as the two counts state.
    EXPECT_EQ(ids.size(), kBuiltInPianoCount + kBuiltInSampleCount);
}

TEST(BuiltInSoundNames, TheTablesKnowEveryRowUnderItsKind)
{
    CSoundNames& names = CSoundNames::Get();
    names.Reset();
    const std::uint32_t piano = Orsk::Util::HashString(kBuiltInPianoNames[7]);
    const std::uint32_t sample = Orsk::Util::HashString(kBuiltInSampleNames[2028]);
    EXPECT_EQ(names.Lookup(CSoundNames::KIND_PIANO, piano), kBuiltInPianoNames[7]);
    EXPECT_EQ(names.LookupAny(piano), std::make_pair(std::string(kBuiltInPianoNames[7]), std::string("piano")));
    EXPECT_EQ(names.LookupAny(sample), std::make_pair(std::string(kBuiltInSampleNames[2028]), std::string("sample")));
    // Lookup stays within the kind asked for: a piano's id gives an empty name among the samples,
    // where LookupAny finds it and adds the kind as text.
    EXPECT_EQ(names.Lookup(CSoundNames::KIND_SAMPLE, piano), "");
    EXPECT_EQ(names.LookupAny(12345), std::make_pair(std::string(), std::string()));
}

TEST(BuiltInSoundNames, PartitionNamesGiveTheirKindExactly)
{
    // 7 is no kind but a marker: KindFromPartitionName must leave the output untouched when it
    // returns false. The match is case-sensitive, so "Piano" gives 0 while "piano" leaves the 7.
    struct SCase {
        const char* partition;
        bool known;
        int kind;
    } cases[] = {{"Piano", true, 0}, {"Samp Lib", true, 1}, {"piano", false, 7}, {"Samp lib", false, 7},
                 {"Program", false, 7}};
    for (const SCase& c : cases) {
        int kind = 7;
        EXPECT_EQ(CSoundNames::KindFromPartitionName(c.partition, &kind), c.known) << c.partition;
        EXPECT_EQ(kind, c.kind) << c.partition;
    }
}

TEST_F(SoundNameCache, LearnedNamesComeBackNextRunWithTheirKind)
{
    // Learn also makes lower versions of the name known, while Register adds just the name given.
    // The order of these calls matters, as the file is checked for newest first.
    m_names.Learn(CSoundNames::KIND_PIANO, "Night Grand XL 2.1");
    m_names.Register(CSoundNames::KIND_SAMPLE, "Glass Harp");
    // The same name as a piano in the piano table: the sample kind must survive too.
    m_names.Register(CSoundNames::KIND_PIANO, "Twin");
    m_names.Register(CSoundNames::KIND_SAMPLE, "Twin");
    m_names.Register(CSoundNames::KIND_SAMPLE, wxString::FromUTF8("Fl\xC3\xBCgel"));
    m_names.SaveCache();

    const std::string text = ReadFile(CSoundNames::GetCacheFilePath());
    // No other name here contains "Fl", so these two letters are enough to look for.
    EXPECT_EQ(text.find("Fl"), std::string::npos) << "names beyond ASCII are not kept";
    EXPECT_LT(text.find("map=\"1\" name=\"Twin\""), text.find("map=\"0\" name=\"Twin\"")) << "newest first";
    EXPECT_LT(text.find("Glass Harp"), text.find("Night Grand XL 2.1\""));
    // Needs xmllint on the machine; status 0 means it could parse the file.
    EXPECT_EQ(RunShell("xmllint --noout " + Quoted(CSoundNames::GetCacheFilePath())).status, 0);

    m_names.Reset();
    // Shows that the tables really are empty, so the names found below come from the file.
    EXPECT_FALSE(Knows(CSoundNames::KIND_SAMPLE, "Twin"));
    m_names.LoadCache();
    EXPECT_TRUE(Knows(CSoundNames::KIND_PIANO, "Night Grand XL 2.1"));
    // 2.0 was never passed in; it comes from learning 2.1.
    EXPECT_TRUE(Knows(CSoundNames::KIND_PIANO, "Night Grand XL 2.0"));
    EXPECT_TRUE(Knows(CSoundNames::KIND_SAMPLE, "Glass Harp"));
    EXPECT_TRUE(Knows(CSoundNames::KIND_PIANO, "Twin"));
    EXPECT_TRUE(Knows(CSoundNames::KIND_SAMPLE, "Twin"));
}

// Every listing learns all of a partition's names again; what was learned before must stay
// learned whole, whatever came first.
TEST_F(SoundNameCache, LearningAgainKeepsEveryLowerVersion)
{
    // Known by its own name first (from the library list): its lower versions come with Learn.
    m_names.Register(CSoundNames::KIND_SAMPLE, "Warm Pad 3.2");
    EXPECT_FALSE(Knows(CSoundNames::KIND_SAMPLE, "Warm Pad 3.0"));
    // The name itself is already known here, so Learn must not stop at that and skip the lower
    // versions.
    m_names.Learn(CSoundNames::KIND_SAMPLE, "Warm Pad 3.2");
    EXPECT_TRUE(Knows(CSoundNames::KIND_SAMPLE, "Warm Pad 3.0"));

    // Learned as one kind, then as the other: both tables hold it.
    m_names.Learn(CSoundNames::KIND_PIANO, "Hall 1.1");
    // Having learned "Hall 1.1" as a piano must not count as having learned it as a sample.
    m_names.Learn(CSoundNames::KIND_SAMPLE, "Hall 1.1");
    EXPECT_TRUE(Knows(CSoundNames::KIND_SAMPLE, "Hall 1.0"));

    // After a reset the same name is learned anew.
    m_names.Reset();
    // Reset must also forget which names Learn has dealt with. If it emptied the tables alone,
    // "Hall 1.1" could pass as already learned and 1.0 would stay missing.
    m_names.Learn(CSoundNames::KIND_PIANO, "Hall 1.1");
    EXPECT_TRUE(Knows(CSoundNames::KIND_PIANO, "Hall 1.0"));
    EXPECT_FALSE(Knows(CSoundNames::KIND_SAMPLE, "Hall 1.0"));
}

// A bad entry stops the walk instead of being skipped: with Alpha, a Beta of map 2 and Gamma,
// Alpha stays known but Gamma is not reached. A wrong version lets no entry in at all.
TEST_F(SoundNameCache, OnlyAWellFormedCacheOfVersionOneIsRead)
{
    struct SCase {
        const char* what;
        std::string version;
        std::string entries;
        std::vector<std::string> known;
        std::vector<std::string> unknown;
    } cases[] = {
        {"version 2", "2", Entry(1, "Alpha"), {}, {"Alpha"}},
        {"no number", "one", Entry(1, "Alpha"), {}, {"Alpha"}},
        {"a bad map ends the walk", "1", Entry(1, "Alpha") + Entry(2, "Beta") + Entry(1, "Gamma"), {"Alpha"},
         {"Beta", "Gamma"}},
        {"a negative map ends it", "1", Entry(1, "Alpha") + Entry(-1, "Beta"), {"Alpha"}, {"Beta"}},
        {"a name of 129 characters ends it", "1", Entry(1, "Alpha") + Entry(1, std::string(129, 'n')) +
                                                     Entry(1, "Gamma"),
         {"Alpha"}, {"Gamma"}},
        {"128 characters are fine", "1", Entry(1, std::string(128, 'n')) + Entry(1, "Gamma"),
         {std::string(128, 'n'), "Gamma"}, {}},
        {"any element name", "1", "<other map=\"1\" name=\"Alpha\"/>", {"Alpha"}, {}},
    };
    for (const SCase& c : cases) {
        // Alpha must be known in some rows and unknown in others, so each row starts from empty
        // tables.
        m_names.Reset();
        WriteCache(c.version, c.entries);
        m_names.LoadCache();
        for (const std::string& name : c.known)
            EXPECT_TRUE(Knows(CSoundNames::KIND_SAMPLE, name)) << c.what << ": " << name;
        for (const std::string& name : c.unknown)
            EXPECT_FALSE(Knows(CSoundNames::KIND_SAMPLE, name)) << c.what << ": " << name;
    }
    m_names.Reset();
    // Alpha's start tag is complete and only its end tag is missing. Names must therefore not be
    // taken over before the whole document has parsed.
    WriteCache("1", "<entry map=\"1\" name=\"Alpha\">");
    m_names.LoadCache();
    EXPECT_FALSE(Knows(CSoundNames::KIND_SAMPLE, "Alpha")) << "a damaged file is read as none";
}

// A file that cannot be read is never saved over: it is kept aside under a name of its own,
// a warning says where, and the names learned afterwards go to a new file.
TEST_F(SoundNameCache, AnUnreadableCacheIsKeptAsideAndNotSavedOver)
{
    // 200,000 open tags of 7 characters make 1.4 million characters without a single end tag, so
    // the depth limit has to stop the parser long before the end.
    std::string nested;
    for (int i = 0; i < 200000; ++i)
        nested += "<entry>";
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root version=\"1\">\n";
    // The last row cuts the header just before the root's version digit and closes the root after
    // a 2, so that document is well-formed and fails on its version alone.
    const struct {
        const char* what;
        std::string content;
        const char* reason;
    } cases[] = {
        {"200,000 levels", header + nested, "nested deeper than"},
        {"an over-long name", header + Entry(1, std::string(Orsk::Util::kMaxXmlTokenBytes + 1, 'n')), "longer than"},
        {"not XML", header + "<entry", "not well-formed"},
        {"version 2", header.substr(0, header.find("1\">")) + "2\"/>", "version is not 1"},
    };
    const wxString path = CSoundNames::GetCacheFilePath();
    // Files set aside in earlier rounds stay in place, so round i must move on to the next free
    // name: first ".broken", then ".broken.2" and so on.
    const wxString asides[] = {path + ".broken", path + ".broken.2", path + ".broken.3", path + ".broken.4"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        m_names.Reset();
        std::FILE* file = std::fopen(path.fn_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(cases[i].content.c_str(), file);
        std::fclose(file);

        CWarnings warnings;
        m_names.LoadCache();
        // The file set aside must keep its bytes unchanged, however little of it could be parsed.
        EXPECT_EQ(ReadFile(asides[i]), cases[i].content);
        ASSERT_EQ(warnings.m_texts.size(), 1u);
        EXPECT_TRUE(warnings.m_texts[0].Contains(asides[i])) << warnings.m_texts[0];
        EXPECT_TRUE(warnings.m_texts[0].Contains(cases[i].reason)) << warnings.m_texts[0];

        // With the bad file out of the way, saving to the usual path is allowed again and must
        // leave the kept copy alone.
        m_names.Register(CSoundNames::KIND_SAMPLE, "Fresh");
        m_names.SaveCache();
        EXPECT_EQ(ReadFile(asides[i]), cases[i].content);
        EXPECT_NE(ReadFile(path).find("name=\"Fresh\""), std::string::npos);
    }
}

TEST_F(SoundNameCache, AnUnreadableCacheThatCannotBeKeptAsideIsNotSavedOver)
{
    WriteCache("1", "<entry");
    const wxString path = CSoundNames::GetCacheFilePath();
    const std::string broken = ReadFile(path);
    // Folders take up every name a copy could get: copy 1 is ".broken", copy 2 is ".broken.2", up
    // to the limit. The bad file then has nowhere to go.
    for (int copy = 1; copy <= CSoundNames::kCacheAsideCopies; ++copy)
        wxMkdir(path + ".broken" + (copy == 1 ? wxString() : wxString::Format(".%d", copy)));

    CWarnings warnings;
    m_names.LoadCache();
    ASSERT_EQ(warnings.m_texts.size(), 1u);
    EXPECT_TRUE(warnings.m_texts[0].Contains("not saved")) << warnings.m_texts[0];
    m_names.Register(CSoundNames::KIND_SAMPLE, "Fresh");
    // Saving must do nothing now, because the unreadable file still lies at the cache path and
    // would be lost.
    m_names.SaveCache();
    EXPECT_EQ(ReadFile(path), broken);
}

TEST_F(SoundNameCache, ReadingAndWritingStopAfterTheEntryLimit)
{
    // With a limit of N the file holds S0 to S(N+3), four entries too many. Reading takes the
    // first N in file order, so S(N-1) is the last one known.
    std::string entries;
    for (int i = 0; i < CSoundNames::kCacheEntryLimit + 4; ++i)
        entries += Entry(1, "S" + std::to_string(i));
    WriteCache("1", entries);
    m_names.LoadCache();
    EXPECT_TRUE(Knows(CSoundNames::KIND_SAMPLE, "S" + std::to_string(CSoundNames::kCacheEntryLimit - 1)));
    EXPECT_FALSE(Knows(CSoundNames::KIND_SAMPLE, "S" + std::to_string(CSoundNames::kCacheEntryLimit)));

    // One name more than the limit is now known, so saving has to drop one. S0 was read first and
    // counts as the oldest.
    m_names.Register(CSoundNames::KIND_SAMPLE, "Newest");
    m_names.SaveCache();
    const std::string text = ReadFile(CSoundNames::GetCacheFilePath());
    size_t count = 0;
    // Searching on from at + 1 keeps the same tag from being found twice.
    for (size_t at = text.find("<entry"); at != std::string::npos; at = text.find("<entry", at + 1))
        ++count;
    EXPECT_EQ(count, static_cast<size_t>(CSoundNames::kCacheEntryLimit));
    EXPECT_NE(text.find("name=\"Newest\""), std::string::npos);
    EXPECT_EQ(text.find("name=\"S0\""), std::string::npos) << "the oldest name is the one left out";
}

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "orsk/soundlibrary/builtinsoundnames.h"
#include "orsk/soundlibrary/soundfilename.h"
#include "orsk/soundlibrary/soundnames.h"
#include "orsk/util/util.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/shellcommand.h"
#include "tests/support/userenvironment.h"

using namespace Orsk::SoundLibrary;
using namespace Sorvel::Test;

namespace {

class SoundNameCache : public testing::Test {
protected:
    void SetUp() override { m_names.Reset(); }
    void TearDown() override { m_names.Reset(); }

    // A cache file of the given entries, as "<entry .../>" lines.
    void WriteCache(const std::string& version, const std::string& entries)
    {
        m_home.GetHome();
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root version=\"" + version + "\">\n" +
                           entries + "</root>\n";
        std::FILE* file = std::fopen(CSoundNames::GetCacheFilePath().fn_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    bool Knows(int kind, const wxString& name) { return m_names.Contains(kind, name); }

    CUserEnvironment m_home;
    CSoundNames& m_names = CSoundNames::Get();
};

std::string Entry(int kind, const std::string& name)
{
    return "  <entry map=\"" + std::to_string(kind) + "\" name=\"" + name + "\"/>\n";
}

} // namespace

TEST(BuiltInSoundNames, RowsKeepTheirRulesAndAllIdsDiffer)
{
    std::set<std::uint32_t> ids;
    for (const char* row : kBuiltInPianoNames) {
        const std::string name(row);
        EXPECT_LT(name.size(), kBuiltInPianoWidth);
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](unsigned char c) { return c >= 32 && c < 128; })) << name;
        SSoundFileName parsed;
        parsed.Parse(wxString::FromAscii(row), false);
        EXPECT_FALSE(parsed.m_version.empty()) << name;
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
    EXPECT_EQ(names.Lookup(CSoundNames::KIND_SAMPLE, piano), "");
    EXPECT_EQ(names.LookupAny(12345), std::make_pair(std::string(), std::string()));
}

TEST(BuiltInSoundNames, PartitionNamesGiveTheirKindExactly)
{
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
    m_names.Learn(CSoundNames::KIND_PIANO, "Night Grand XL 2.1");
    m_names.Register(CSoundNames::KIND_SAMPLE, "Glass Harp");
    // The same name as a piano in the piano table: the sample kind must survive too.
    m_names.Register(CSoundNames::KIND_PIANO, "Twin");
    m_names.Register(CSoundNames::KIND_SAMPLE, "Twin");
    m_names.Register(CSoundNames::KIND_SAMPLE, wxString::FromUTF8("Fl\xC3\xBCgel"));
    m_names.SaveCache();

    const std::string text = ReadFile(CSoundNames::GetCacheFilePath());
    EXPECT_EQ(text.find("Fl"), std::string::npos) << "names beyond ASCII are not kept";
    EXPECT_LT(text.find("map=\"1\" name=\"Twin\""), text.find("map=\"0\" name=\"Twin\"")) << "newest first";
    EXPECT_LT(text.find("Glass Harp"), text.find("Night Grand XL 2.1\""));
    EXPECT_EQ(RunShell("xmllint --noout " + Quoted(CSoundNames::GetCacheFilePath())).status, 0);

    m_names.Reset();
    EXPECT_FALSE(Knows(CSoundNames::KIND_SAMPLE, "Twin"));
    m_names.LoadCache();
    EXPECT_TRUE(Knows(CSoundNames::KIND_PIANO, "Night Grand XL 2.1"));
    EXPECT_TRUE(Knows(CSoundNames::KIND_PIANO, "Night Grand XL 2.0"));
    EXPECT_TRUE(Knows(CSoundNames::KIND_SAMPLE, "Glass Harp"));
    EXPECT_TRUE(Knows(CSoundNames::KIND_PIANO, "Twin"));
    EXPECT_TRUE(Knows(CSoundNames::KIND_SAMPLE, "Twin"));
}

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
        m_names.Reset();
        WriteCache(c.version, c.entries);
        m_names.LoadCache();
        for (const std::string& name : c.known)
            EXPECT_TRUE(Knows(CSoundNames::KIND_SAMPLE, name)) << c.what << ": " << name;
        for (const std::string& name : c.unknown)
            EXPECT_FALSE(Knows(CSoundNames::KIND_SAMPLE, name)) << c.what << ": " << name;
    }
    m_names.Reset();
    WriteCache("1", "<entry map=\"1\" name=\"Alpha\">");
    m_names.LoadCache();
    EXPECT_FALSE(Knows(CSoundNames::KIND_SAMPLE, "Alpha")) << "a damaged file is read as none";
}

TEST_F(SoundNameCache, ReadingAndWritingStopAfterTheEntryLimit)
{
    std::string entries;
    for (int i = 0; i < CSoundNames::kCacheEntryLimit + 4; ++i)
        entries += Entry(1, "S" + std::to_string(i));
    WriteCache("1", entries);
    m_names.LoadCache();
    EXPECT_TRUE(Knows(CSoundNames::KIND_SAMPLE, "S" + std::to_string(CSoundNames::kCacheEntryLimit - 1)));
    EXPECT_FALSE(Knows(CSoundNames::KIND_SAMPLE, "S" + std::to_string(CSoundNames::kCacheEntryLimit)));

    m_names.Register(CSoundNames::KIND_SAMPLE, "Newest");
    m_names.SaveCache();
    const std::string text = ReadFile(CSoundNames::GetCacheFilePath());
    size_t count = 0;
    for (size_t at = text.find("<entry"); at != std::string::npos; at = text.find("<entry", at + 1))
        ++count;
    EXPECT_EQ(count, static_cast<size_t>(CSoundNames::kCacheEntryLimit));
    EXPECT_NE(text.find("name=\"Newest\""), std::string::npos);
    EXPECT_EQ(text.find("name=\"S0\""), std::string::npos) << "the oldest name is the one left out";
}

/*
 * Checks how the sound library answers from its catalogue and from its cached files: banks and
 * items by type and product, sizes, display names, URLs and the data folder. Each test gets its
 * own library, built from the same list text. It starts without a data folder; CacheFiles writes
 * files to the scratch folder and then sets the manager, so lookups before and after that call
 * show both states of the cache.
 */
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "orsk/soundlibrary/soundlibrary.h"
#include "tests/orsk/soundlibrary/cataloguelist.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"

using namespace Orsk::SoundLibrary;
using namespace Sorvel::Test;

namespace {

const std::string kList = CatalogueList();

class Catalogue : public testing::Test {
protected:
    // Item names with their versions, "Concert 5.3".
    std::vector<std::string> Instruments(int product, const char* type, std::int16_t high,
                                         std::int16_t low)
    {
        // Starts with one blank item: if GetInstruments appended instead of replacing, an extra
        // name would make the comparisons fail.
        std::vector<SLibraryItem> items(1);  // emptied first
        m_catalogue.GetInstruments(product, type, high, low, items);
        std::vector<std::string> names;
        for (const SLibraryItem& item : items)
            names.push_back(std::string(item.m_name + " " + item.m_version));
        return names;
    }

    // A file cache with files in its data folder; the manager points at it. "Concert 5.3"
    // lies in the folder of its place and, cached by its name alone, in the data folder.
    void CacheFiles()
    {
        m_fixture.m_scratch.Write("cache/Data/Concert 5.3.upno", "12345");
        m_fixture.m_scratch.Write("cache/Data/" + CCachedFiles::FolderOf("https://h/p/Concert_5.3.upno") + "/Concert 5.3.upno",
                                  "12345");
        // The catalogue does not know this name, so only the cache can find it.
        m_fixture.m_scratch.Write("cache/Data/Local.upno", "1");
        // This file and the next two must not be found by name: one is no instrument file, one is
        // hidden and one lies in a subfolder.
        m_fixture.m_scratch.Write("cache/Data/Thumbs.db", "1");
        m_fixture.m_scratch.Write("cache/Data/.hidden.upno", "1");
        m_fixture.m_scratch.Write("cache/Data/sub/Deep.upno", "1");
        m_library.SetManager(&m_manager);
    }

    // The declaration order matters: the references below are bound through m_fixture and then
    // m_library, and m_manager needs the scratch path.
    CLibraryFixture m_fixture{kList, std::nullopt};
    CSoundLibrary& m_library = m_fixture.Library();
    const CCatalogue& m_catalogue = m_library.GetCatalogue();
    const CCachedFiles& m_cached = m_library.GetCachedFiles();
    // Exists in every test, but the library does not know it until CacheFiles runs.
    CCacheFolderManager m_manager{m_fixture.m_scratch.Path("cache")};
};

using Names = std::vector<std::string>;

TEST_F(Catalogue, GetBanksAppendsTheBanksOfOneType)
{
    // The entry already there has to survive: 1 + 3 piano banks make 4.
    std::vector<SBankCategory> banks{{"before", 9, 9}};
    m_catalogue.GetBanks("piano", banks);
    ASSERT_EQ(banks.size(), 4u);
    EXPECT_EQ(banks[1].m_name, "Grand");
    EXPECT_EQ(banks[2].m_name, "Electric");
    EXPECT_EQ(banks[2].m_categoryHigh, 2);
    EXPECT_EQ(banks[2].m_categoryLow, 5);
    EXPECT_EQ(banks[3].m_name, "Again");
    // An unknown type and a type in the wrong case add nothing, so the count stays 4.
    m_catalogue.GetBanks("organ", banks);
    m_catalogue.GetBanks("Piano", banks);
    EXPECT_EQ(banks.size(), 4u);
}

TEST_F(Catalogue, GetInstrumentsListsTheLastSupportedItemOfEachInstrument)
{
    // Product -2 gets several versions of Concert, while 12 gets only 5.3 and 13 only 6.0, the
    // last one each supports. Upright 7.0 is supported by neither.
    EXPECT_EQ(Instruments(-2, "piano", -1, 0),
              (Names{"Concert 5.1", "Concert 5.3", "Concert 6.0", "Upright 7.0", "EP 5.0",
                     "Second 5.0"}));
    EXPECT_EQ(Instruments(12, "piano", -1, 0), (Names{"Concert 5.3", "EP 5.0", "Second 5.0"}));
    // With a high category of -1 the low one is ignored: 7 still lists the items of every bank.
    EXPECT_EQ(Instruments(13, "piano", -1, 7), (Names{"Concert 6.0", "EP 5.0", "Second 5.0"}));
    EXPECT_EQ(Instruments(13, "piano", 1, 0), (Names{"Concert 6.0", "Second 5.0"}));
    // Category 2/5 is the Electric bank, which holds EP; with 2/6 the high part alone is not
    // enough for a match.
    EXPECT_EQ(Instruments(-2, "piano", 2, 5), (Names{"EP 5.0"}));
    EXPECT_EQ(Instruments(-2, "piano", 2, 6), Names{});
    EXPECT_EQ(Instruments(12, "sample", -1, 0), (Names{"Violins 1.2"}));
    EXPECT_EQ(Instruments(13, "sample", -1, 0), Names{});
    EXPECT_EQ(Instruments(99, "piano", -1, 0), Names{});
    std::vector<SLibraryItem> items;
    m_catalogue.GetInstruments(12, "piano", 1, 0, items);
    // Stops the test here, as items[0] on an empty vector would be undefined.
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].m_description, "Big");
    EXPECT_EQ(items[0].m_files.size(), 2u);
}

TEST_F(Catalogue, IsItemSupportedReadsTheFirstDigitOfTheVersion)
{
    SListData data;
    // Each entry is a type, a leading version digit and the products allowed, and all three have
    // to match: "55.1" passes as 5, while "6.0" finds no piano entry.
    data.m_supportedDevices = {{"piano", 5, {12, 13}}, {"sample", 1, {12}}};
    const auto& entries = data.m_supportedDevices;
    EXPECT_TRUE(CCatalogue::IsItemSupported(12, "piano", "5.3", entries));
    EXPECT_TRUE(CCatalogue::IsItemSupported(13, "piano", "55.1", entries));
    EXPECT_FALSE(CCatalogue::IsItemSupported(14, "piano", "5.3", entries));
    EXPECT_FALSE(CCatalogue::IsItemSupported(12, "piano", "6.0", entries));
    EXPECT_FALSE(CCatalogue::IsItemSupported(12, "sample", "5.3", entries));
    EXPECT_FALSE(CCatalogue::IsItemSupported(12, "Piano", "5.3", entries));
    // A version that does not begin with a digit, or has no characters at all, is supported by
    // nothing.
    EXPECT_FALSE(CCatalogue::IsItemSupported(12, "piano", "", entries));
    EXPECT_FALSE(CCatalogue::IsItemSupported(12, "piano", "x5", entries));
}

TEST_F(Catalogue, SizesComeFromTheListElseFromTheCachedFile)
{
    // The list counts in KB and the result is in bytes: 200 gives 204800.
    EXPECT_EQ(m_library.GetItemSize("https://h/p/Concert_5.3.upno"), 200 * 1024);
    EXPECT_EQ(m_library.GetItemSize("Concert 5.3.upno"), -1);   // a name, and nothing cached
    // The sum is 2097832 KB, or 2148179968 bytes, just over the 32-bit signed limit of 2147483647,
    // so the total has to be computed in 64 bits.
    EXPECT_EQ(m_catalogue.GetTotalSize(),
              std::int64_t(100 + 200 + 50 + 300 + 10 + 2097151 + 20 + 1) * 1024);
    CacheFiles();
    EXPECT_EQ(m_library.GetItemSize("Concert 5.3.upno"), 5);
    EXPECT_EQ(m_library.GetItemSize("file://Concert 5.3.upno"), 5);
    EXPECT_EQ(m_library.GetItemSize("https://x/Missing.upno"), -1);
}

TEST_F(Catalogue, DisplayNamesTakeTheFirstFileOfThatNameInListOrder)
{
    wxString type = "t";
    wxString bank = "b";
    EXPECT_EQ(m_catalogue.GetDisplayName("https://h/p/Concert_5.3.upno", &type, &bank), "Concert XL");
    EXPECT_EQ(type, "piano");
    EXPECT_EQ(bank, "Grand");
    EXPECT_EQ(m_catalogue.GetDisplayName("Concert Sml 5.3.upno"), "Concert Sml");
    // The host differs from the list's, yet the item is found, because only the file name counts.
    EXPECT_EQ(m_catalogue.GetDisplayName("https://other/Concert_5.1.upno", &type, &bank), "Concert");
    EXPECT_EQ(bank, "Grand");
    // Either output may be null; the other is still filled in.
    EXPECT_EQ(m_catalogue.GetDisplayName("https://h/s/Violins.usmp", &type, nullptr), "Violins");
    EXPECT_EQ(type, "sample");
    // Set back so that the next lookup, which finds nothing, can be seen to leave it alone. bank
    // still holds "Grand" from an earlier match.
    type = "t";
    // Without a match the name comes from the URL's last part, with the underscore turned into a
    // space and the extension kept.
    EXPECT_EQ(m_catalogue.GetDisplayName("https://x/Unknown_1.0.upno", &type, &bank),
              "Unknown 1.0.upno");
    EXPECT_EQ(type, "t");
    EXPECT_EQ(bank, "Grand");
}

TEST_F(Catalogue, FindItemUrlMatchesNamesWithThenWithoutExtension)
{
    EXPECT_EQ(m_catalogue.FindItemUrl("Concert 5.1.upno"), "https://h/p/Concert_5.1.upno");
    EXPECT_EQ(m_catalogue.FindItemUrl("Concert 5.1"), "https://h/p/Concert_5.1.upno");
    EXPECT_EQ(m_catalogue.FindItemUrl("Violins"), "https://h/s/Violins.usmp");
    // Names are compared as the list shows them, with spaces and in exact case, so the underscore
    // form and "violins" both miss.
    EXPECT_EQ(m_catalogue.FindItemUrl("Concert_5.1.upno"), "");
    EXPECT_EQ(m_catalogue.FindItemUrl("violins"), "");
    EXPECT_EQ(m_catalogue.FindItemUrl(""), "");
}

TEST_F(Catalogue, LocalFileUrlsNameCachedFilesOnly)
{
    EXPECT_EQ(m_cached.GetLocalFileUrl("Local.upno"), "");  // no data folder yet
    CacheFiles();
    EXPECT_EQ(m_cached.GetLocalFileUrl("Local.upno"), "file://Local.upno");
    EXPECT_EQ(m_cached.GetLocalFileUrl("Local"), "file://Local.upno");
    EXPECT_EQ(m_cached.GetLocalFileUrl("Thumbs.db"), "");
    EXPECT_EQ(m_cached.GetLocalFileUrl(".hidden.upno"), "");
    EXPECT_EQ(m_cached.GetLocalFileUrl("Deep.upno"), "");
    EXPECT_EQ(m_cached.GetLocalFileUrl(""), "");
    EXPECT_EQ(m_library.GetUrlForFile("Violins"), "https://h/s/Violins.usmp");
    EXPECT_EQ(m_library.GetUrlForFile("Local"), "file://Local.upno");
    EXPECT_EQ(m_library.GetUrlForFile("Nothing"), "");
}

TEST_F(Catalogue, TheDataFolderFollowsTheManagersFileCache)
{
    EXPECT_EQ(m_cached.GetFolder(), "");
    CacheFiles();
    EXPECT_EQ(m_cached.GetFolder(), m_fixture.m_scratch.Path("cache") + "/Data/");
    // A path that already ends in a slash must not lead to a doubled one.
    CCacheFolderManager trailing(m_fixture.m_scratch.Path("cache") + "/");
    m_library.SetManager(&trailing);
    EXPECT_EQ(m_cached.GetFolder(), m_fixture.m_scratch.Path("cache") + "/Data/");
    EXPECT_TRUE(m_cached.IsCached("https://h/p/Concert_5.3.upno"));
    EXPECT_TRUE(m_cached.IsCached("Local.upno"));
    // Being listed in the catalogue is not enough; the file itself has to be in the cache.
    EXPECT_FALSE(m_cached.IsCached("https://h/p/Concert_5.1.upno"));
    EXPECT_FALSE(m_cached.IsCached("https://h/p/sub/"));  // a folder is no cached file
    CCacheFolderManager none{wxString()};
    m_library.SetManager(&none);
    EXPECT_EQ(m_cached.GetFolder(), "");
    // This also takes away the library's pointer to none, a local that is gone before the library
    // is.
    m_library.SetManager(nullptr);
    EXPECT_EQ(m_cached.GetFolder(), "");
}

// Without a data folder nothing is cached: the working folder is never looked at.
TEST_F(Catalogue, WithoutADataFolderNothingIsCachedEvenInTheWorkingFolder)
{
    // Same names as in CacheFiles, but in the folder that a bare relative path would be resolved
    // against.
    m_fixture.m_scratch.Write("work/Concert 5.3.upno", "12345");
    m_fixture.m_scratch.Write("work/Local.upno", "1");
    const wxString previous = wxGetCwd();
    // If this fails the test returns at once, with no folder change to undo. The checks below do
    // not return, so the folder is restored in the end.
    ASSERT_TRUE(wxSetWorkingDirectory(m_fixture.m_scratch.Path("work")));
    EXPECT_FALSE(m_cached.IsCached("https://x/Local.upno"));
    EXPECT_EQ(m_library.GetItemSize("Concert 5.3.upno"), -1);
    EXPECT_EQ(m_cached.GetLocalFileUrl("Local.upno"), "");
    EXPECT_EQ(m_library.GetUrlForFile("Local"), "");
    // The working folder belongs to the whole process, so later tests would otherwise run in this
    // scratch folder.
    wxSetWorkingDirectory(previous);
}

} // namespace

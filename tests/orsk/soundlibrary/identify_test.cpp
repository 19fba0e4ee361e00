/*
 * Checks how the sound library's matcher turns a sound name or id into the library's file for a
 * given product, and how it relates library files to those an instrument holds. The fixture
 * selects a product, gives a fake manager three partitions and hands it to a library loaded with
 * the test catalogue. The table of sound names is shared by the whole process, so it is reset
 * around each test, and a test registers the names it needs before it asks the matcher. What the
 * instrument holds is set up by adding files straight to a partition.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "orsk/product/currentproduct.h"
#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/soundnames.h"
#include "tests/orsk/soundlibrary/cataloguelist.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/partitionscommand.h"

using namespace Orsk::SoundLibrary;
using namespace Sorvel::Test;

namespace {

const std::string kIdentifyList = CatalogueList();

// A connected stage piano whose piano partition holds the given files.
class CInstrumentManager : public IManager {
public:
    // A folder that holds nothing: no library file is cached.
    wxString GetFileCacheFolder() const override { return "/nonexistent/sorvel-identify-cache"; }
    Orsk::FileManager::ECacheResult AddToFileCache(const wxString&, const wxString&) override { return Orsk::FileManager::CACHE_FOLDER_UNUSABLE; }
    // Clearing m_connected makes this return null, so a test can take the instrument away midway
    // while the library keeps the same manager.
    Orsk::FileManager::ICommandEx* GetCommand() const override { return m_connected ? &m_command : nullptr; }

    // Mutable because the const GetCommand() hands out a non-const pointer to it.
    mutable CPartitionsCommand m_command;
    bool m_connected = true;
};

class Identify : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here makes gtest skip the test body, so no test runs against the
        // wrong product.
        ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{45, 100, 1, 10, 0}), 0);
        CSoundNames::Get().Reset();
        // The order matters: a partition is addressed by its index, so Program is 0, Piano 1 and
        // Samp Lib 2, and the tests expect these numbers.
        m_manager.m_command.AddPartition("Program");
        m_manager.m_command.AddPartition("Piano");
        m_manager.m_command.AddPartition("Samp Lib");
        m_library.SetManager(&m_manager);
    }
    void TearDown() override
    {
        // m_manager is declared after m_fixture and so is destroyed before it. Detaching it here
        // keeps the library from holding a pointer to a manager that is gone.
        m_library.SetManager(nullptr);
        CSoundNames::Get().Reset();
    }

    void OnInstrument(const wxString& name)
    {
        // The location starts with partition 1, Piano, and the counter gives each file a place of
        // its own: the first goes to {1, 0, 0}, the next to {1, 0, 1}.
        const Orsk::Protocol::FileTransfer::CFile file({1, 0, m_nextLocation++}, name, 1, 100,
                                                       Orsk::FileStream::STypeCode("upno"), wxDateTime::Now(), 500,
                                                       0, 1, 0);
        ASSERT_EQ(m_manager.m_command.GetPartition(1)->AddFile(file), 0);
    }

    struct SIdentified {
        CSoundMatcher::EIdentify result;
        wxString name;
    };
    SIdentified ByName(const wxString& name, int product)
    {
        // Both fields start with values no case expects, so a matcher that leaves one untouched
        // fails the comparison. An unknown name, for instance, has to come back as "", not as
        // "unset".
        SIdentified identified{static_cast<CSoundMatcher::EIdentify>(-1), "unset"};
        identified.result = m_library.GetMatcher().IdentifySoundByName(identified.name, name, product);
        return identified;
    }

    CLibraryFixture m_fixture{kIdentifyList, std::nullopt};
    CSoundLibrary& m_library = m_fixture.Library();
    CInstrumentManager m_manager;
    int m_nextLocation = 0;
};

} // namespace

// The answer depends on the product as well as the name: "Concert 5.1" becomes 5.3 for product 12
// and 6.0 for product 13, and product 99 gets the name back unchanged with NOT_SUPPORTED. Names
// the library lacks are registered too, since an unregistered one gives UNKNOWN_ID instead of
// NOT_IN_LIBRARY.
TEST_F(Identify, SoundsAreFoundInTheVersionTheProductTakes)
{
    CSoundNames& names = CSoundNames::Get();
    names.Register(CSoundNames::KIND_PIANO, "Concert 5.1");
    names.Register(CSoundNames::KIND_SAMPLE, "Violins Soft 1.0");
    names.Register(CSoundNames::KIND_PIANO, "Nowhere 1.0");
    names.Register(CSoundNames::KIND_PIANO, " XL 1.0");
    struct SCase {
        const char* what;
        const char* name;
        int product;
        int result;
        const char* identified;
    } cases[] = {
        {"the last item the product takes", "Concert 5.1", 12, CSoundMatcher::IDENTIFIED, "Concert 5.3"},
        {"a newer format for a newer product", "Concert 5.1", 13, CSoundMatcher::IDENTIFIED, "Concert 6.0"},
        {"no item for the product", "Concert 5.1", 99, CSoundMatcher::NOT_SUPPORTED, "Concert 5.1"},
        {"by base name when the exact name is not there", "Violins Soft 1.0", 12, CSoundMatcher::NOT_IN_LIBRARY,
         "Violins Soft 1.0"},
        {"a name the library lacks", "Nowhere 1.0", 12, CSoundMatcher::NOT_IN_LIBRARY, "Nowhere 1.0"},
        {"a name without a base matches nothing", " XL 1.0", 12, CSoundMatcher::NOT_IN_LIBRARY, " XL 1.0"},
        {"a name no table knows", "Unheard Of", 12, CSoundMatcher::UNKNOWN_ID, ""},
    };
    for (const SCase& c : cases) {
        const SIdentified identified = ByName(c.name, c.product);
        EXPECT_EQ(identified.result, c.result) << c.what;
        EXPECT_EQ(identified.name, c.identified) << c.what;
    }

    // Without its version the name is "Violins", which the library has, so the sound is identified
    // although no item is called "Violins 1.0". "Violins Soft 1.0" above does not get that far, as
    // "Soft" stays part of its base name.
    names.Register(CSoundNames::KIND_SAMPLE, "Violins 1.0");
    const SIdentified byBase = ByName("Violins 1.0", 12);
    EXPECT_EQ(byBase.result, CSoundMatcher::IDENTIFIED);
    EXPECT_EQ(byBase.name, "Violins");
}

TEST_F(Identify, TheIdOfAnIdentifiedSoundIsItsLibraryNamesHash)
{
    CSoundNames::Get().Register(CSoundNames::KIND_PIANO, "Concert 5.1");
    std::uint32_t id = 0;
    wxString name;
    // The id and name variables serve both calls, so the second has to overwrite what the first
    // left: an unknown id is passed through as 4242 and the name is emptied.
    EXPECT_EQ(m_library.GetMatcher().IdentifySound(id, CSoundNames::IdOf("Concert 5.1"), 12, name), CSoundMatcher::IDENTIFIED);
    EXPECT_EQ(id, CSoundNames::IdOf("Concert 5.3"));
    EXPECT_EQ(m_library.GetMatcher().IdentifySound(id, 4242, 12, name), CSoundMatcher::UNKNOWN_ID);
    EXPECT_EQ(id, 4242u);
    EXPECT_EQ(name, "");
}

// For product 12 the catalogue alone would answer "Concert 5.3". With the "Sml" variant of that
// version on the instrument, the answer is the name of the file already there.
TEST_F(Identify, TheInstrumentsOwnCopyIsPreferred)
{
    CSoundNames::Get().Register(CSoundNames::KIND_PIANO, "Concert 5.1");
    OnInstrument("Concert Sml 5.3");
    EXPECT_EQ(ByName("Concert 5.1", 12).name, "Concert Sml 5.3");
}

TEST_F(Identify, LibraryFilesAreMatchedWithTheInstrumentsFiles)
{
    OnInstrument("Concert 5.1");
    // The extension picks the partition, whether or not the file is on the instrument, and its
    // case counts: "usmp" gives 2 but "USMP" gives -1.
    EXPECT_EQ(m_library.GetMatcher().GetPartitionForFile("Concert_5.3.upno"), 1);
    EXPECT_EQ(m_library.GetMatcher().GetPartitionForFile("Violins.usmp"), 2);
    EXPECT_EQ(m_library.GetMatcher().GetPartitionForFile("Violins.USMP"), -1);
    // A file of the name is the library's only where its content is known to be: the
    // instrument reports no checksum here, so only what this program sent there tells.
    EXPECT_FALSE(m_library.GetMatcher().IsOnInstrument("https://h/p/Concert_5.1.upno")) << "its name alone";
    Orsk::FileManager::CPartition& pianos = *m_manager.m_command.GetPartition(1);
    Orsk::Protocol::FileTransfer::CFile* held = nullptr;
    ASSERT_EQ(pianos.FindFileByName("Concert 5.1", held, false), Orsk::FileManager::CPartition::PARTITION_DONE);
    pianos.GetSync().GetKnownContent().Record(*held, {1, "/elsewhere/Concert_5.1.upno", std::nullopt});
    EXPECT_FALSE(m_library.GetMatcher().IsOnInstrument("https://h/p/Concert_5.1.upno"))
        << "sent from another file of that name";
    // This second record for the same held file turns the answer to true. The path comes from the
    // library's own cache lookup, and it is compared as a path: no file needs to exist there.
    pianos.GetSync().GetKnownContent().Record(
        *held, {1, m_library.GetCachedFiles().PathOf("https://h/p/Concert_5.1.upno"), std::nullopt});
    EXPECT_TRUE(m_library.GetMatcher().IsOnInstrument("https://h/p/Concert_5.1.upno")) << "sent from the library's";
    EXPECT_FALSE(m_library.GetMatcher().IsOnInstrument("https://h/p/Concert_5.3.upno"));
    // Version 5.3 is newer than the 5.1 held, and 5.1 is not newer than itself. Violins has no
    // counterpart on the instrument, so there is nothing for it to be newer than.
    EXPECT_TRUE(m_library.GetMatcher().IsNewerThanInstrument("https://h/p/Concert_5.3.upno"));
    EXPECT_FALSE(m_library.GetMatcher().IsNewerThanInstrument("https://h/p/Concert_5.1.upno"));
    EXPECT_FALSE(m_library.GetMatcher().IsNewerThanInstrument("https://h/s/Violins.usmp"));

    // The same questions without a command: both comparisons turn false, and even the extension
    // that gave partition 1 before now gives -1.
    m_manager.m_connected = false;
    EXPECT_FALSE(m_library.GetMatcher().IsOnInstrument("https://h/p/Concert_5.1.upno"));
    EXPECT_FALSE(m_library.GetMatcher().IsNewerThanInstrument("https://h/p/Concert_5.3.upno"));
    EXPECT_EQ(m_library.GetMatcher().GetPartitionForFile("Concert_5.3.upno"), -1);
}

// The free function IdentifySound() takes a std::string and asks the instance made by
// CreateInstance(), not the fixture's library. That instance gets a user data folder of its own,
// apart from the fixture's.
TEST_F(Identify, TheConvertersAskTheProcessWideLibraryInUtf8)
{
    CSoundNames::Get().Register(CSoundNames::KIND_PIANO, "Concert 5.1");
    CSoundLibrary::SSetup setup;
    setup.userDataFolder = m_fixture.m_scratch.Path("process");
    ASSERT_NE(CSoundLibrary::CreateInstance(setup), nullptr);
    std::uint32_t id = 0;
    std::string name = "unset";
    // The process-wide library has no list here: the name is known, the library lacks it.
    EXPECT_EQ(IdentifySound(id, CSoundNames::IdOf("Concert 5.1"), 12, name), CSoundMatcher::NOT_IN_LIBRARY);
    EXPECT_EQ(name, "Concert 5.1");
    EXPECT_EQ(id, CSoundNames::IdOf("Concert 5.1"));
    CSoundLibrary::DestroyInstance();
}

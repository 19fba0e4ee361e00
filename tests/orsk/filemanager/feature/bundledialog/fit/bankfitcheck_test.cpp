#include "tests/orsk/filemanager/feature/bundledialog/fit/bundlefitfixture.h"

using namespace Sorvel::Test;

namespace {

class BankFit : public CBundleFitFixture {};

} // namespace

// The programs of a bundle against the locations of the chosen bank, in both modes.
TEST_F(BankFit, ProgramsAgainstTheBankLocations)
{
    struct SCase {
        int inBankA;
        int bundled;
        int bank;
        bool replace;
        bool ok;
        const char* text;
    };
    const SCase cases[] = {
        {5, 5, 0, false, false, "Bank A requires 2 additional free Program locations"},
        {5, 4, 0, false, false, "Bank A requires 1 additional free Program location"},
        {5, 3, 0, false, true, "Add the bundled Programs to Bank A, keeping the existing Programs"},
        {5, 5, 0, true, true, "Replace all Programs in Bank A with the bundled Programs"},
        {5, 5, 1, false, true, "Add the bundled Programs to Bank B, keeping the existing Programs"},
        {0, 10, 0, true, false, "Program Bundle contains 10 Program, but Bank A can only contain 8"},
        {0, 9, 1, false, false, "Bank B requires 1 additional free Program location"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        m_command.GetPartition(PROGRAM)->ClearFiles();
        m_tree.Clear();
        FillBank(0, c.inBankA);
        MakeBundle(c.bundled, 0);
        wxString error;
        const SFitResult result = Check().Check(c.bank, c.replace, error);
        EXPECT_EQ(result.Ok(), c.ok);
        EXPECT_EQ(result.destinationFits, c.ok);
        EXPECT_TRUE(result.othersFit);
        EXPECT_EQ(result.text, c.text);
        EXPECT_TRUE(error.empty());
    }
}

// A bank the wizard does not offer never passes.
TEST_F(BankFit, ABankOutsideThePartitionIsRefused)
{
    MakeBundle(1, 0);
    for (int bank : {-1, 2, 31}) {
        wxString error;
        const SFitResult result = Check().Check(bank, false, error);
        EXPECT_FALSE(result.Ok()) << bank;
        EXPECT_EQ(result.text, "Select the destination Bank");
    }
}

// The bank list counts each bank's programs and starts on the preferred bank, else on the
// first with room, else on the first.
TEST_F(BankFit, TheBankListCountsAndPicksABank)
{
    MakeBundle(1, 0);
    FillBank(0, 8);
    FillBank(1, 1);
    int initial = -1;
    std::vector<CBankFitCheck::SBankEntry> entries = Check().GetBankEntries(initial);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "A (8 programs)");
    EXPECT_EQ(entries[1].text, "B (1 program)");
    EXPECT_FALSE(entries[0].hasRoom);
    EXPECT_EQ(initial, 1);
    Check(0).GetBankEntries(initial);
    EXPECT_EQ(initial, 0);
    Check(7).GetBankEntries(initial);
    EXPECT_EQ(initial, 1);

    m_command.GetPartition(PROGRAM)->ClearFiles();
    entries = Check().GetBankEntries(initial);
    EXPECT_EQ(entries[1].text, "B (0 programs)");
    EXPECT_EQ(initial, 0);
    FillBank(0, 8);
    FillBank(1, 8);
    Check().GetBankEntries(initial);
    EXPECT_EQ(initial, 0);
}

// Samples are counted in whole blocks: a shortage of bytes never blocks the first page, it
// fills the list of sounds to remove, which gives the wizard its second page.
TEST_F(BankFit, ASampleShortageFillsTheRemovalList)
{
    MakeBundle(1, 3 * kBlock - 10);  // three blocks
    AddSample(0, "Brass", 3 * kBlock);
    AddSample(1, "Choir", 3 * kBlock);

    CBankFitCheck::Needs needs;
    wxString error;
    ASSERT_TRUE(Check().SumBundleNeeds(needs, error)) << error;
    EXPECT_EQ(needs["Program"], 1u);
    EXPECT_EQ(needs["Samp Lib"], 3u * kBlock);

    struct SCase {
        int32_t free, used, deleted;
        bool suggested;
    };
    // Deleted blocks count as free: they are erased before the download; 4 GiB of free
    // space is not taken for none.
    for (const SCase& c : {SCase{3, 6, 0, false}, SCase{1, 6, 2, false}, SCase{2, 6, 0, true},
                           SCase{4194304, 6, 0, false}}) {
        SetSampleSpace(c.free, c.used, c.deleted);
        const CBankFitCheck check = Check();
        check.PrepareSuggestions();
        const SFitResult result = check.Check(0, false, error);
        EXPECT_TRUE(result.Ok()) << c.free;
        EXPECT_EQ(result.text, "Add the bundled Programs to Bank A, keeping the existing Programs");
        EXPECT_EQ(m_restore.GetSuggestedFiles().GetCount() != 0, c.suggested) << c.free;
    }
}

// A program partition counted by its places can be full by its bytes while it has free
// places: the first page says how much room is short before anything is sent. The programs
// of a bank the bundle replaces give their blocks back.
TEST_F(BankFit, ProgramsAgainstTheBlocksOfTheirPartition)
{
    struct SCase {
        int32_t freeBlocks;
        int inBankA;
        bool replace;
        const char* text;  // of a refusal; null where the bundle fits
    };
    const SCase cases[] = {
        {2, 0, false, nullptr},
        {1, 0, false, "The Bundle needs 1 KB more free space in the Program partition"},
        {0, 3, false, "The Bundle needs 2 KB more free space in the Program partition"},
        {0, 2, true, nullptr},
        {0, 1, true, "The Bundle needs 1 KB more free space in the Program partition"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeBlocks << " free, " << c.inBankA << " in bank A");
        m_command.GetPartition(PROGRAM)->ClearFiles();
        m_tree.Clear();
        FillBank(0, c.inBankA);
        SetProgramSpace(c.freeBlocks, 6);
        MakeBundle(2, 0);
        wxString error;
        const SFitResult result = Check().Check(0, c.replace, error);
        EXPECT_EQ(result.Ok(), c.text == nullptr);
        EXPECT_EQ(result.destinationFits, c.text == nullptr);
        if (c.text != nullptr) {
            EXPECT_EQ(result.text, c.text);
        }
        EXPECT_TRUE(error.empty());
    }
}

// A sound of the bundle that takes the place of the instrument's own of that name needs only
// what it adds to it; one the instrument holds as it is needs nothing.
TEST_F(BankFit, ASoundThatReplacesOneOfItsNameNeedsTheDifference)
{
    struct SCase {
        const char* name;     // the instrument's sound
        int32_t size;         // its size
        uint64_t need;        // the bundle's three blocks of Strings need
        bool suggested;       // with one block free
    };
    const SCase cases[] = {
        {"Brass", 2 * kBlock, 3 * kBlock, true},
        {"Strings", 2 * kBlock, kBlock, false},
        {"Strings", 4 * kBlock, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name + std::to_string(c.size));
        m_command.GetPartition(SAMPLES)->ClearFiles();
        m_tree.Clear();
        AddSample(0, c.name, c.size);
        SetSampleSpace(1, 8, 0);
        MakeBundle(1, 3 * kBlock - 10);
        CBankFitCheck::Needs needs;
        wxString error;
        ASSERT_TRUE(Check().SumBundleNeeds(needs, error)) << error;
        EXPECT_EQ(needs["Samp Lib"], c.need);
        const CBankFitCheck check = Check();
        check.PrepareSuggestions();
        EXPECT_TRUE(check.Check(0, false, error).Ok());
        EXPECT_EQ(m_restore.GetSuggestedFiles().GetCount() != 0, c.suggested);
    }
}

// A partition too small for the bundle says so, next to a bank shortage; the whole
// partition is too small already when the need only equals it.
TEST_F(BankFit, BothShortagesAreJoined)
{
    FillBank(0, 8);
    MakeBundle(1, 2 * 1048576);
    SetSampleSpace(1024, 1024, 0);
    wxString error;
    const SFitResult result = Check().Check(0, false, error);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.text, "Bank A requires 1 additional free Program location. The Bundle does not fit in this "
                           "product: Samp Lib partition is not big enough. The Bundle contains 2.0 MB, but partition "
                           "size is 2.0 MB");
}

// Pianos keep to the bank of their kind: a bundle's piano whose bank is full finds its place
// among the unused pianos there, which the second page offers to remove; a piano a program
// plays is never among them. Where too few are unused, the first page says what is lacking.
// So for a partition counted by its places and for one counted by its bytes with bytes to
// spare, where the bank's places alone are short.
class BankFitOwnBank : public BankFit, public testing::WithParamInterface<bool> {};

TEST_P(BankFitOwnBank, AFullBankOfItsOwnOffersItsUnusedFiles)
{
    const bool locationCounted = GetParam();
    CPartition& pianos = locationCounted
                             ? m_command.AddPartition("Piano", {SPartitionInfo::FLAG_LOCATION_COUNTED}, {"A", "B"})
                             : m_command.AddPartition("Piano", {}, {"A", "B"});
    pianos.SetBankBound(true);
    SPartitionInfo info = pianos.GetProperties();
    info.banks[0].size = 3;
    info.banks[1].size = 3;
    if (!locationCounted) {
        info.eraseBlockSize = kBlock;
        info.usage[SPartitionInfo::USAGE_FREE_BLOCKS] = 1000;
        info.usage[SPartitionInfo::USAGE_USED_BLOCKS] = 10;
    }
    pianos.SetInfo(info);
    const int index = info.index;
    for (int location = 0; location < 3; ++location) {
        const CFile piano(SFileLocation(index, 0, location), wxString::Format("Grand%d", location), 1, 2000,
                          Orsk::FileStream::STypeCode("upno"), wxDateTime((time_t)1700000000), 400, 0, 1, 0);
        ASSERT_EQ(pianos.AddFile(piano), 0);
    }
    // A program of the instrument plays the first of them.
    CFile player(SFileLocation(PROGRAM, 1, 0), "Player", 7, 100, Orsk::FileStream::STypeCode("ub4p"),
                 wxDateTime((time_t)1700000000), 400, 0, 1, 0);
    Orsk::Protocol::FileTransfer::SDepSpec plays(index, 0, 0);
    plays.depType = Orsk::Protocol::FileTransfer::SDepSpec::DEP_BY_LOCATION;
    plays.status = Orsk::Protocol::FileTransfer::SDepSpec::STATUS_PRESENT;
    plays.SetName("Grand0");
    player.SetDependencies({plays});
    player.SetDependencyStatus(CFile::DEPENDENCIES_VALID);
    ASSERT_EQ(m_command.GetPartition(PROGRAM)->AddFile(player), 0);

    struct SCase {
        int pianos;       // the bundle's pianos, all of the first bank
        bool fits;
        size_t suggested;
    };
    for (const SCase& c : {SCase{1, true, 1}, SCase{2, true, 2}, SCase{3, false, 2}}) {
        SCOPED_TRACE(c.pianos);
        m_tree.Clear();
        std::vector<CBundleMetaData::SFile> files{{"Program/A/Song.ub4p", {}}};
        m_scratch.Write("Program/A/Song.ub4p", "program");
        for (int i = 0; i < c.pianos; ++i) {
            const wxString name = wxString::Format("Piano/A/Concert%d.upno", i);
            SContainerFile container;
            container.type = "upno";
            container.bank = 0;
            container.location = i;
            container.payload = PianoPayload(1, 300);
            WriteContainer(m_scratch.Path(name), container);
            files[0].dependencies.Add(name);
            files.push_back({name, {}});
        }
        wxString message;
        ASSERT_EQ(m_tree.BuildFromMetaData(files, m_scratch.GetPath(), message), CBundleFileTree::TREE_OK) << message;
        const CBankFitCheck check = Check();
        check.PrepareSuggestions();
        wxString error;
        const SFitResult result = check.Check(0, false, error);
        EXPECT_EQ(result.Ok(), c.fits) << result.text;

        const std::vector<Util::SSuggestedFile>& suggested = m_restore.GetSuggestedFiles().GetSuggested();
        if (c.fits) {
            ASSERT_EQ(suggested.size(), c.suggested);
            for (const Util::SSuggestedFile& file : suggested) {
                EXPECT_EQ(file.location.bank, 0);
                EXPECT_NE(file.name, "Grand0") << "a program plays it";
            }
            EXPECT_FALSE(m_restore.GetSuggestedFiles().CannotFreeEnough());
        } else {
            EXPECT_EQ(result.text, "Piano partition requires 3 additional free locations in the bank \"A\"");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ByPlacesAndByBytes, BankFitOwnBank, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "CountedByPlaces" : "CountedByBytes";
                         });

// Sounds the bundle leaves to the sound library are sized there; one the library does not
// know, or a folder that names no partition, stops the check with the reason.
TEST_F(BankFit, FilesThatCannotBeExamined)
{
    MakeBundle(1, 0, {"Samp Lib/0/Violin.usmp4"});
    CBankFitCheck::Needs needs;
    wxString error;
    ASSERT_TRUE(Check().SumBundleNeeds(needs, error)) << error;
    EXPECT_EQ(needs["Samp Lib"], 3u * kBlock);

    struct SCase {
        const char* missing;
        const char* error;
    };
    const SCase cases[] = {
        {"Samp Lib/0/Nowhere.usmp4", ""},
        {"Drums/0/Kit.udrm", "The bundle holds files for a partition \"Drums\", which this instrument lacks"},
    };
    for (const SCase& c : cases) {
        m_tree.Clear();
        MakeBundle(1, 0, {c.missing});
        const SFitResult result = Check().Check(0, false, error);
        EXPECT_FALSE(result.fits);
        EXPECT_FALSE(result.destinationFits);
        EXPECT_TRUE(result.unreadable);
        EXPECT_EQ(result.text, "A file inside bundle could not be opened");
        EXPECT_EQ(error, c.error);
    }
}

TEST(BankFitNames, SourceNamesAreWrappedAndFoldersFound)
{
    const std::string long35 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789";
    struct SCase {
        wxString name;
        wxString shown;
    };
    const SCase cases[] = {
        {"Grand Piano Set", "Grand Piano Set"},
        {long35, long35.substr(0, 30) + "-\n" + long35.substr(30)},
        {std::string(60, 'x'), std::string(30, 'x') + "-\n" + std::string(30, 'x')},
        {"My\\ Set", "My Set"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CBankFitCheck::WrapSourceName(c.name), c.shown);
    EXPECT_EQ(CBankFitCheck::GetBundleFolder("Samp Lib/0/Violin.usmp4"), "Samp Lib");
    EXPECT_EQ(CBankFitCheck::GetBundleFolder("meta.xml"), "");
}

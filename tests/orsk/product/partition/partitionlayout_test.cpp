/*
 * Checks how a program partition describes the sound partitions it uses. SetBankLayout builds all
 * entries from a slot count and a mode, while AddBankEntry adds them one by one; both work on the
 * same bounded table. Linking acts in both directions: the program takes its nouns from the sound
 * partitions, and they take theirs from the program. The tests compare resolved names and labels,
 * not raw indexes.
 */
#include <gtest/gtest.h>

#include "orsk/product/partition/spartitionpianov6.h"
#include "orsk/product/partition/spartitionprogram.h"
#include "orsk/product/partition/spartitionsamplibv4.h"
#include "orsk/widget/records/sfilefilter.h"

using Orsk::FileStream::STypeCode;
using namespace Orsk::Product;

namespace {

// The name and extension reappear in the file filter; the extension is given without a dot because
// the filter puts "*." in front.
const SPartition::SBundle kBundle{true, "Program Bundle", "ul5pbundle"};

constexpr auto kNoMode = SPartition::LAYOUT_MODE_NONE;
constexpr auto kCombined = SPartition::LAYOUT_MODE_COMBINED;
constexpr auto kPerPartition = SPartition::LAYOUT_MODE_PER_PARTITION;
constexpr auto kNumbers = SPartition::LABELS_NUMBERS;
constexpr auto kLetters = SPartition::LABELS_LETTERS;

using SEntries = std::vector<std::pair<wxString, wxString>>;

// The layout as (partition name, label) pairs, in entry order.
SEntries EntriesOf(const SBankLayout& layout)
{
    SEntries entries;
    for (uint32_t i = 0; i < layout.entryCount; ++i) {
        // An entry stores only indexes into the layout's name and label tables, so repeated names
        // and labels are not stored again for each entry.
        const SBankLayout::SEntry& entry = layout.entries[i];
        entries.emplace_back(layout.depNames[entry.depIndex], layout.labels[entry.labelIndex]);
    }
    return entries;
}

// A program partition that uses the piano and the sample library of its model.
class CLayoutTest : public testing::Test {
protected:
    SEntries Entries() const { return EntriesOf(m_program.GetBankLayout()); }

    SPartitionPianoV6 m_piano;
    SPartitionSampLibV4 m_samples;
    SPartitionProgram m_program{CFileSpec("ul5p", STypeCode("ul5p"))};
};

} // namespace

TEST_F(CLayoutTest, TwoLetteredSlotsEachNamingBothPartitions)
{
    EXPECT_TRUE(m_program.SetBankLayout(kBundle, {&m_piano, &m_samples, 2, kPerPartition, "Slot", kLetters}));
    // Entries run slot by slot, with the piano ahead of the samples in each. The four entries
    // share two names and two labels.
    EXPECT_EQ(Entries(), (SEntries{{"Piano", "A"}, {"Samp Lib", "A"}, {"Piano", "B"}, {"Samp Lib", "B"}}));
    const SBankLayout& layout = m_program.GetBankLayout();
    EXPECT_EQ(layout.slotNoun, "Slot");
    EXPECT_TRUE(layout.hasLabels);
    EXPECT_EQ(layout.depNames.size(), 2u);
    EXPECT_EQ(layout.labels.size(), 2u);

    EXPECT_TRUE(m_program.HasBundle());
    EXPECT_EQ(m_program.GetBundleName(), "Program Bundle");
    EXPECT_EQ(m_program.GetBundleFileFilter().GetWildcard(),
              "Program Bundle files (*.ul5pbundle)|*.ul5pbundle");

    EXPECT_EQ(m_program.GetNouns().GetSingular(), "piano/sample");
    EXPECT_EQ(m_program.GetNouns().GetPlural(), "pianos/samples");
    // The casts give both pointers one common type, which the braced list needs for its element
    // type to be deduced.
    for (const SPartition* dependency : {static_cast<const SPartition*>(&m_piano),
                                         static_cast<const SPartition*>(&m_samples)}) {
        EXPECT_TRUE(dependency->GetFlags().dependencyTarget);
        EXPECT_EQ(dependency->GetNouns().GetSingularAlt(), "program");
        EXPECT_EQ(dependency->GetNouns().GetPluralAlt(), "programs");
    }
    EXPECT_FALSE(m_program.GetFlags().dependencyTarget);
}

TEST_F(CLayoutTest, SlotShapes)
{
    // The shape follows from the slot count, the mode and which partitions are given. A count of 0
    // still makes one unlabelled entry when a partition is present. With neither partition, no
    // entries arise, but the call succeeds and two slots keep their noun.
    const struct {
        SPartition::SLayout layout;
        SEntries entries;
        const char* slotNoun;
        bool hasLabels;
    } rows[] = {
        // One slot naming both partitions combined.
        {{&m_piano, &m_samples, 1, kCombined, "Slot", kLetters}, {{"Piano/Samp Lib", ""}}, "", false},
        // One slot per partition, unlabelled; the slot noun is kept only for several slots.
        {{&m_piano, &m_samples, 1, kPerPartition, "Slot", kLetters}, {{"Piano", ""}, {"Samp Lib", ""}}, "", false},
        {{nullptr, &m_samples, 0, kCombined, "Slot", kLetters}, {{"Samp Lib", ""}}, "", false},
        {{&m_piano, nullptr, 3, kNoMode, "Part", kNumbers}, {{"Piano", "1"}, {"Piano", "2"}, {"Piano", "3"}}, "Part", true},
        {{nullptr, nullptr, 2, kNoMode, "Slot", kLetters}, {}, "Slot", false},
    };
    for (const auto& row : rows) {
        // A new program for each row, so entries and nouns of one layout cannot mix with the next.
        SPartitionProgram program(CFileSpec("ul5p", STypeCode("ul5p")));
        EXPECT_TRUE(program.SetBankLayout(kBundle, row.layout));
        EXPECT_EQ(EntriesOf(program.GetBankLayout()), row.entries);
        EXPECT_EQ(program.GetBankLayout().slotNoun, row.slotNoun);
        EXPECT_EQ(program.GetBankLayout().hasLabels, row.hasLabels);
    }
    SPartitionProgram combined(CFileSpec("ul5p", STypeCode("ul5p")));
    combined.SetBankLayout(kBundle, {&m_piano, &m_samples, 1, kCombined, "", kNumbers});
    // The combined entry shows one joined text but keeps both partition names apart, piano first.
    const wxArrayString& names = combined.GetBankLayout().entries[0].names;
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "Piano");
    EXPECT_EQ(names[1], "Samp Lib");
}

TEST_F(CLayoutTest, EntriesBeyondEightAreRefused)
{
    // Five slots of two partitions would need ten entries. The first eight are kept, which ends
    // the table at slot D, and the result is false, so a refusal does not mean an empty layout.
    EXPECT_FALSE(m_program.SetBankLayout(kBundle, {&m_piano, &m_samples, 5, kNoMode, "Slot", kLetters}));
    EXPECT_EQ(m_program.GetBankLayout().entryCount, SBankLayout::kMaxEntries);
    EXPECT_EQ(Entries().back(), (std::pair<wxString, wxString>("Samp Lib", "D")));
    EXPECT_FALSE(m_program.AddBankEntry(m_piano, "E"));
    EXPECT_EQ(m_program.GetBankLayout().entryCount, SBankLayout::kMaxEntries);
}

TEST_F(CLayoutTest, BankEntriesOneAtATimeAndNounsAddedOnce)
{
    for (const char* label : {"A", "B"}) {
        EXPECT_TRUE(m_program.AddBankEntry(m_piano, label));
        EXPECT_TRUE(m_program.AddBankEntry(m_samples, label));
    }
    // Slots need not be even: label C belongs to the samples alone, which a slot count could not
    // express.
    EXPECT_TRUE(m_program.AddBankEntry(m_samples, "C"));
    EXPECT_EQ(Entries(), (SEntries{{"Piano", "A"}, {"Samp Lib", "A"}, {"Piano", "B"}, {"Samp Lib", "B"},
                                   {"Samp Lib", "C"}}));
    EXPECT_TRUE(m_program.GetBankLayout().slotNoun.empty());
    // The piano was added twice and the samples three times, yet each noun appears once.
    EXPECT_EQ(m_program.GetNouns().GetSingular(), "piano/sample");
    EXPECT_EQ(m_program.GetNouns().GetPlural(), "pianos/samples");
    EXPECT_EQ(m_samples.GetNouns().GetSingularAlt(), "program");

    // A second user of the piano joins its first noun pair.
    SPartitionProgram presets(CFileSpec("ul5s", STypeCode("ul5s")));
    // This second user is also called "program", so the piano's noun does not change; only the
    // synth below, with a different noun, extends it to "program/synth".
    presets.AddBankEntry(m_piano, "A");
    EXPECT_EQ(m_piano.GetNouns().GetSingularAlt(), "program");
    SPartition synth(4, "Synth", "synth");
    synth.AddBankEntry(m_piano, "A");
    EXPECT_EQ(m_piano.GetNouns().GetSingularAlt(), "program/synth");
    EXPECT_EQ(m_piano.GetNouns().GetPluralAlt(), "programs/synths");
}

TEST_F(CLayoutTest, BundleAloneEmptiesTheSecondNounPair)
{
    m_program.AddBankEntry(m_piano, "A");
    // Setting the bundle clears the nouns that the bank entry before it had filled in, but leaves
    // the entry itself. Nouns wanted alongside a bundle must therefore be set after this call.
    m_program.SetBundle(kBundle);
    EXPECT_TRUE(m_program.GetNouns().GetSingular().empty());
    EXPECT_TRUE(m_program.GetNouns().GetPlural().empty());
    EXPECT_EQ(m_program.GetBundleExtension(), "ul5pbundle");
    EXPECT_EQ(m_program.GetBankLayout().entryCount, 1u);
}

// The Ostra 2 upgrade and the Ostra 2 to Lunder 6 conversion, on programs built from the
// layouts: defaults plus the values under test.
#include <gtest/gtest.h>

#include "programconverter/converter/ostra2upgrade.h"
#include "programconverter/definitions/ostra2.h"
#include "programconverter/ostra2tolunder6/envelope.h"
#include "programconverter/ostra2tolunder6/ostra2tolunder6converter.h"
#include "tests/programconverter/lunder6fixture.h"

using namespace programConverter;
using namespace Sorvel::Test;

namespace {

using BO = ostra2::EBuffer;
using PO = ostra2::EParam;
// Each case starts from envelopes that convert without a message: a stored 0 has no release
// of its own.
class Ostra2Cases : public Lunder6Conversion<BO, PO, &ostra2::kDefinition, &ostra2ToLunder6::ConvertProgram> {
protected:
    // Runs from SetUp for tests that call Run directly, and again from Reset before each entry of
    // RunCases. The entry's own source values are set after it, so an entry may replace the -1.
    // With -1 a layer converts to decay 124 and release 59.
    void Prepare() override
    {
        SetSource(BO::SynA, PO::Edt_Syn_kAmpEnvDcyRls, -1);
        SetSource(BO::SynB, PO::Edt_Syn_kAmpEnvDcyRls, -1);
    }
};

} // namespace

// Two separate upgrades are checked. Version 0 takes its delay from the old four-step field: 0, 1,
// 2, 3 become 2, 7, 12, 20. Versions 0 and 1 also get the reverb amount bent, while version 2
// keeps both values. The expected amounts fit x * x / 127 rounded down: 64 gives 4096 / 127 = 32
// and 100 gives 10000 / 127 = 78, with 0 and 127 staying where they are.
TEST(Ostra2Upgrade, OlderVersionsTakeTheNewerVibratoDelayAndReverbCurve)
{
    struct SCase {
        // Added to 100 to form the format number, so 0 to 2 stand for 100 to 102.
        int version;
        int oldDelay;
        int reverb;
        // 9 here means the upgrade left the newer delay field alone, since that is the value the
        // loop stores in it beforehand.
        int expectedDelay;
        int expectedReverb;
    } cases[] = {
        {0, 0, 64, 2, 32},  {0, 1, 100, 7, 78},  {0, 2, 127, 12, 127}, {0, 3, 0, 20, 0},
        {1, 3, 64, 9, 32},  {1, 0, 100, 9, 78},  {2, 3, 64, 9, 64},    {2, 0, 100, 9, 100},
    };
    for (const SCase& c : cases) {
        CProgramImage image(ostra2::kDefinition);
        image.SetFormatNumber(uint16_t(100 + c.version));
        for (BO synth : {BO::SynA, BO::SynB}) {
            ASSERT_TRUE(image.SetParam(int(synth), int(PO::Edt_Syn_kVibDly_obsolete), c.oldDelay));
            // A marker that differs from the four upgraded delays, so the result tells whether the
            // field was rewritten from the old one or kept.
            ASSERT_TRUE(image.SetParam(int(synth), int(PO::Edt_Syn_kVibDly), 9));
        }
        // The reverb amount is stored once per layer, so the curve has to reach each of these four
        // buffers; missing one would leave, say, 64 where 32 is expected.
        for (BO effects : {BO::PnoFxA, BO::PnoFxB, BO::SynFxA, BO::SynFxB})
            ASSERT_TRUE(image.SetParam(int(effects), int(PO::Edt_Effects_kRvbAmt), c.reverb));
        SReportEntry report("Program");

        // A fatal assertion, because the values read below mean nothing if the upgrade refused the
        // program.
        ASSERT_TRUE(UpgradeOstra2(image, report)) << c.version;
        for (BO synth : {BO::SynA, BO::SynB})
            EXPECT_EQ(image.GetParam(int(synth), int(PO::Edt_Syn_kVibDly)), c.expectedDelay) << c.version;
        for (BO effects : {BO::PnoFxA, BO::PnoFxB, BO::SynFxA, BO::SynFxB})
            EXPECT_EQ(image.GetParam(int(effects), int(PO::Edt_Effects_kRvbAmt)), c.expectedReverb) << c.version;
        // The format number and the header's version are held separately and both must end at 102,
        // whichever version the program started from.
        EXPECT_EQ(image.GetFormatNumber(), 102);
        EXPECT_EQ(image.GetHeader().version, 102u);
        // A successful upgrade must not even open a section. HeaderAndSections relies on this too:
        // it upgrades a version 0 program and expects just the converters' sections.
        EXPECT_TRUE(report.sections.empty());
    }
}

// A header version of 7 neither blocks the upgrade nor starts a value conversion. It is simply
// overwritten with 102, and the stored data stays byte for byte the same.
TEST(Ostra2Upgrade, TheCurrentVersionIsOnlyRestamped)
{
    CProgramImage image(ostra2::kDefinition);
    ASSERT_TRUE(image.SetParam(int(BO::SynA), int(PO::Edt_Syn_kVibDly), 25));
    SBINHeader header = image.GetHeader();
    header.version = 7;
    // Something in the header besides the version, to show that restamping keeps the other fields.
    header.bank = 3;
    image.SetHeader(header);
    // Taken by value before the upgrade, so it is a snapshot that later changes to the image
    // cannot reach.
    const std::vector<uint8_t> data = image.GetData();
    SReportEntry report("Program");

    ASSERT_TRUE(UpgradeOstra2(image, report));
    EXPECT_EQ(image.GetData(), data);
    // The local copy becomes the expected header: everything as it was set, the bank of 3
    // included, with the version alone replaced.
    header.version = 102;
    EXPECT_EQ(image.GetHeader(), header);
}

// A program read with a header of version 0 could never be written back: it takes a
// version-1 header.
TEST(Ostra2Upgrade, AVersion0HeaderBecomesAVersion1Header)
{
    CProgramImage image(ostra2::kDefinition);
    SBINHeader header = image.GetHeader();
    header.headerVersion = 0;
    header.crc = 0x1234;
    // A leftover byte in the reserved area. Moving to header version 1 must replace the whole area
    // with the definition's reserved bytes instead of carrying this one along.
    header.reserved[3] = 9;
    image.SetHeader(header);
    SReportEntry report("Program");

    ASSERT_TRUE(UpgradeOstra2(image, report));
    EXPECT_EQ(image.GetHeader().headerVersion, 1u);
    EXPECT_EQ(image.GetHeader().reserved, ostra2::kHeader.reserved);
}

// The format number is read as model * 100 + version, and both parts count. 103 has the right
// model but too high a version; 202 and 2 have an accepted version, 2, under another model.
TEST(Ostra2Upgrade, RefusesOtherFormatsAndChangesNothing)
{
    struct SCase {
        const char* what;
        uint16_t number;
    } cases[] = {{"version 3", 103}, {"model 2", 202}, {"model 0", 2}};
    for (const SCase& c : cases) {
        CProgramImage image(ostra2::kDefinition);
        image.SetFormatNumber(c.number);
        // Both snapshots are taken after the format number is set, so the comparisons also prove
        // that a refused program keeps the number it came with.
        const std::vector<uint8_t> data = image.GetData();
        const SBINHeader header = image.GetHeader();
        SReportEntry report("Program");
        // Non-fatal, so one wrongly accepted number does not hide the results for the remaining
        // ones.
        EXPECT_FALSE(UpgradeOstra2(image, report)) << c.what;
        EXPECT_EQ(image.GetData(), data) << c.what;
        EXPECT_EQ(image.GetHeader(), header) << c.what;
    }

    SReportEntry report("Program");
    // An image built without a definition has to be refused through the return value, like a wrong
    // format number.
    CProgramImage empty;
    EXPECT_FALSE(UpgradeOstra2(empty, report));
}

// The upgrade must be all or nothing. SynA's old delay of 3 is readable and would become 20, but
// SynB's cannot be read, so SynA must not be changed either. An upgrade that wrote each layer as
// it went would fail the data comparison.
TEST(Ostra2Upgrade, AMissingFieldIsNamedAndChangesNothing)
{
    CProgramImage image(ostra2::kDefinition);
    image.SetFormatNumber(100);
    ASSERT_TRUE(image.SetParam(int(BO::SynA), int(PO::Edt_Syn_kVibDly_obsolete), 3));
    // A bit offset of -1 marks a field as absent from the layout, which makes reading it fail.
    // SynB is chosen because SynA, still intact, could otherwise be upgraded before the problem is
    // met.
    GetDescriptor(image.GetBufferLayout(int(BO::SynB)), int(PO::Edt_Syn_kVibDly_obsolete)).bitOffset = -1;
    const std::vector<uint8_t> data = image.GetData();
    SReportEntry report("Program");

    EXPECT_FALSE(UpgradeOstra2(image, report));
    EXPECT_EQ(image.GetData(), data);
    // Fatal, since the next line indexes the first section and would read past the end of an empty
    // list.
    ASSERT_EQ(report.sections.size(), 1u);
    // The comparison is exact, with the line break at the end of the message being part of the
    // text.
    EXPECT_EQ(report.sections[0].messages, std::vector<std::string> {"Unable to get SynB - Edt_Syn_kVibDly_obsolete\n"});
}

TEST(EnvelopeRelease, DecaySettingsAsReleases)
{
    // The table's steps, and the formula it follows from -26 on.
    struct SCase {
        int value;
        // -1 means the setting has no release here. That covers 0, the positive settings and
        // anything below -60; a positive setting still gets a release in the full conversion, as
        // the Envelope test shows.
        int release;
    } cases[] = {{-1, 59}, {-4, 59}, {-25, 59}, {-26, 58}, {-30, 50}, {-55, 0}, {-56, 0}, {-60, 0},
                 {0, -1},  {1, -1},  {-61, -1}, {-64, -1}, {60, -1}};
    for (const SCase& c : cases)
        EXPECT_EQ(ostra2ToLunder6::MapEnvelopeRelease(c.value), c.release) << c.value;
    // The straight part runs from -55, giving 0, to -26, giving 58. It cannot be extended at
    // either end: -25 would give 60 where 59 is expected, and -56 would give -2 where 0 is
    // expected.
    for (int value = -55; value <= -26; ++value)
        EXPECT_EQ(ostra2ToLunder6::MapEnvelopeRelease(value), 2 * value + 110) << value;
}

// Besides plain copying, this pins two target settings that no source value here supplies,
// kFxEnable and kFxSectionFocus_private, both 1. It also pins the split limit: 8 is the highest
// position carried over, and 9 or above becomes 8 with a message and severity 1.
TEST_F(Ostra2Cases, Multi)
{
    // Each entry starts from reset programs, so the split position of one does not leak into the
    // next. An entry without messages and severity also asserts that the report stays empty of
    // messages.
    RunCases({
        {"copied settings, the effects switched on",
         {{BO::MultiCom, PO::Edt_Com_kSplitEnable, 1}, {BO::MultiCom, PO::Edt_Com_kSplitWidth, 2},
          {BO::MultiCom, PO::Edt_Com_kTransposeEnable, 1}, {BO::MultiCom, PO::Edt_Com_kTransposeValue, -4},
          {BO::MultiCom, PO::Edt_Com_kEffectsEqGlobal, 1}, {BO::MultiCom, PO::Edt_Com_kEffectsDlyGlobal, 1},
          {BO::MultiCom, PO::Edt_Com_kEffectsCmpGlobal, 1}, {BO::MultiCom, PO::Edt_Com_kEffectsRvbPerLayer, 1},
          {BO::MultiCom, PO::Edt_Com_kEffectsRvbEnable, 1}, {BO::MultiCom, PO::Edt_Com_kEffectsRvbColor, 2},
          {BO::MultiCom, PO::Edt_Com_kEffectsRvbType, 5}, {BO::MultiCom, PO::Edt_Com_kEffectsRvbPreDelay, 1},
          {BO::MultiCom, PO::Edt_Com_kEffectsRvbChorale, 1}, {BO::MultiCom, PO::Edt_Com_kSplitPosition, 0}},
         {{B6::MultiCom, P6::Edt_Com_kSplitEnable, 1}, {B6::MultiCom, P6::Edt_Com_kSplitWidth, 2},
          {B6::MultiCom, P6::Edt_Com_kTransposeEnable, 1}, {B6::MultiCom, P6::Edt_Com_kTransposeValue, -4},
          {B6::MultiCom, P6::Edt_Com_kEffectsEqGlobal, 1}, {B6::MultiCom, P6::Edt_Com_kEffectsDlyGlobal, 1},
          {B6::MultiCom, P6::Edt_Com_kEffectsCmpGlobal, 1}, {B6::MultiCom, P6::Edt_Com_kEffectsRvbPerLayer, 1},
          {B6::MultiCom, P6::Edt_Com_kEffectsRvbEnable, 1}, {B6::MultiCom, P6::Edt_Com_kEffectsRvbColor, 2},
          {B6::MultiCom, P6::Edt_Com_kEffectsRvbType, 5}, {B6::MultiCom, P6::Edt_Com_kEffectsRvbPreDelay, 1},
          {B6::MultiCom, P6::Edt_Com_kEffectsRvbChorale, 1}, {B6::MultiCom, P6::Edt_Com_kSplitPosition, 0},
          {B6::MultiCom, P6::Edt_Com_kFxEnable, 1}, {B6::MultiCom, P6::Edt_Com_kFxSectionFocus_private, 1}}},
        {"split position 8 stays", {{BO::MultiCom, PO::Edt_Com_kSplitPosition, 8}},
         {{B6::MultiCom, P6::Edt_Com_kSplitPosition, 8}}},
        {"split position 9 (C7) becomes F6", {{BO::MultiCom, PO::Edt_Com_kSplitPosition, 9}},
         {{B6::MultiCom, P6::Edt_Com_kSplitPosition, 8}}, {"Global: Mapping splitpoint from C7 to F6"}, 1},
        {"a stored split position 10 becomes F6", {{BO::MultiCom, PO::Edt_Com_kSplitPosition, 10}},
         {{B6::MultiCom, P6::Edt_Com_kSplitPosition, 8}}, {"Global: Mapping splitpoint from C7 to F6"}, 1},
    });
}

// Layers A and B get different levels and name hashes, so mixing them up would show. kAcoustic is
// the one setting not copied: the source holds 0 in A and 3 in B, and the target must hold 1 in
// both. The negative hash checks that the sign survives.
TEST_F(Ostra2Cases, Piano)
{
    RunCases({
        {"both layers carried, the piano acoustic",
         {{BO::PnoCom, PO::Edt_PnoCom_kLayerFocus_private, 1}, {BO::PnoCom, PO::Edt_PnoCom_kLayerEnable_private, 3},
          {BO::PnoA, PO::Edt_Pno_kLayerLevel, 90}, {BO::PnoA, PO::Edt_Pno_kKbdZone, 2},
          {BO::PnoA, PO::Edt_Pno_kOctaveShift, -3}, {BO::PnoA, PO::Edt_Pno_kSustainPedalEnable, 0},
          {BO::PnoA, PO::Edt_Pno_kVolumePedalEnable, 1}, {BO::PnoA, PO::Edt_Pno_kBank, 4},
          {BO::PnoA, PO::Edt_Pno_kEntry, 17}, {BO::PnoA, PO::Edt_Pno_kVariation, 3},
          {BO::PnoA, PO::Edt_Pno_kNameHash_Private, -123456}, {BO::PnoA, PO::Edt_Pno_kPedalNoise, 0},
          {BO::PnoA, PO::Edt_Pno_kKbdTouch, 2}, {BO::PnoA, PO::Edt_Pno_kUnison, 3},
          {BO::PnoA, PO::Edt_Pno_kDynComp, 2}, {BO::PnoA, PO::Edt_Pno_kEq, 15},
          {BO::PnoA, PO::Edt_Pno_kAcoustic, 0}, {BO::PnoB, PO::Edt_Pno_kLayerLevel, 12},
          {BO::PnoB, PO::Edt_Pno_kNameHash_Private, 77}, {BO::PnoB, PO::Edt_Pno_kAcoustic, 3}},
         {{B6::PnoCom, P6::Edt_PnoCom_kLayerFocus_private, 1}, {B6::PnoCom, P6::Edt_PnoCom_kLayerEnable_private, 3},
          {B6::PnoCom, P6::Edt_PnoCom_kEffectsSectionModePno_private, 0},
          {B6::PnoA, P6::Edt_Pno_kLayerLevel, 90}, {B6::PnoA, P6::Edt_Pno_kKbdZone, 2},
          {B6::PnoA, P6::Edt_Pno_kOctaveShift, -3}, {B6::PnoA, P6::Edt_Pno_kSustainPedalEnable, 0},
          {B6::PnoA, P6::Edt_Pno_kVolumePedalEnable, 1}, {B6::PnoA, P6::Edt_Pno_kBank, 4},
          {B6::PnoA, P6::Edt_Pno_kEntry, 17}, {B6::PnoA, P6::Edt_Pno_kVariation, 3},
          {B6::PnoA, P6::Edt_Pno_kNameHash_Private, -123456}, {B6::PnoA, P6::Edt_Pno_kPedalNoise, 0},
          {B6::PnoA, P6::Edt_Pno_kKbdTouch, 2}, {B6::PnoA, P6::Edt_Pno_kUnison, 3},
          {B6::PnoA, P6::Edt_Pno_kDynComp, 2}, {B6::PnoA, P6::Edt_Pno_kEq, 15},
          {B6::PnoA, P6::Edt_Pno_kAcoustic, 1}, {B6::PnoB, P6::Edt_Pno_kLayerLevel, 12},
          {B6::PnoB, P6::Edt_Pno_kNameHash_Private, 77}, {B6::PnoB, P6::Edt_Pno_kAcoustic, 1}}},
    });
}

// The old and the newer vibrato delay are both set in SynA and must arrive unchanged as 2 and 30.
// The program is at the current version, so the upgrade must not run its delay table, which would
// turn the old 2 into a newer 12.
TEST_F(Ostra2Cases, Synth)
{
    RunCases({
        {"both layers carried",
         {{BO::SynCom, PO::Edt_SynCom_kLayerFocus_private, 1}, {BO::SynCom, PO::Edt_SynCom_kLayerEnable_private, 2},
          {BO::SynA, PO::Edt_Syn_kLayerLevel, 33}, {BO::SynA, PO::Edt_Syn_kSmpId, 16000},
          {BO::SynA, PO::Edt_Syn_kSmpNameHash_Private, -9}, {BO::SynA, PO::Edt_Syn_kKbdZone, 0},
          {BO::SynA, PO::Edt_Syn_kOctaveShift, 6}, {BO::SynA, PO::Edt_Syn_kSustainPedalEnable, 0},
          {BO::SynA, PO::Edt_Syn_kVolumePedalEnable, 1}, {BO::SynA, PO::Edt_Syn_kVibratoButtonEnable, 0},
          {BO::SynA, PO::Edt_Syn_kVibMode, 3}, {BO::SynA, PO::Edt_Syn_kVibDly_obsolete, 2},
          {BO::SynA, PO::Edt_Syn_kVoiceMode, 2}, {BO::SynA, PO::Edt_Syn_kGlideRate, 3},
          {BO::SynA, PO::Edt_Syn_kOscUnison, 1}, {BO::SynA, PO::Edt_Syn_kAmpEnvAtk, 100},
          {BO::SynA, PO::Edt_Syn_kDynamics, 3}, {BO::SynA, PO::Edt_Syn_kVibRate, 127},
          {BO::SynA, PO::Edt_Syn_kVibAmt, 50}, {BO::SynA, PO::Edt_Syn_kVibDly, 30},
          {BO::SynB, PO::Edt_Syn_kLayerLevel, 1}, {BO::SynB, PO::Edt_Syn_kVibDly, 1}},
         {{B6::SynCom, P6::Edt_SynCom_kLayerFocus_private, 1}, {B6::SynCom, P6::Edt_SynCom_kLayerEnable_private, 2},
          {B6::SynCom, P6::Edt_SynCom_kEffectsSectionModeSyn_private, 0},
          {B6::SynA, P6::Edt_Syn_kLayerLevel, 33}, {B6::SynA, P6::Edt_Syn_kSmpId, 16000},
          {B6::SynA, P6::Edt_Syn_kSmpNameHash_Private, -9}, {B6::SynA, P6::Edt_Syn_kKbdZone, 0},
          {B6::SynA, P6::Edt_Syn_kOctaveShift, 6}, {B6::SynA, P6::Edt_Syn_kSustainPedalEnable, 0},
          {B6::SynA, P6::Edt_Syn_kVolumePedalEnable, 1}, {B6::SynA, P6::Edt_Syn_kVibratoButtonEnable, 0},
          {B6::SynA, P6::Edt_Syn_kVibMode, 3}, {B6::SynA, P6::Edt_Syn_kVibDly_obsolete, 2},
          {B6::SynA, P6::Edt_Syn_kVoiceMode, 2}, {B6::SynA, P6::Edt_Syn_kGlideRate, 3},
          {B6::SynA, P6::Edt_Syn_kOscUnison, 1}, {B6::SynA, P6::Edt_Syn_kAmpEnvAtk, 100},
          {B6::SynA, P6::Edt_Syn_kDynamics, 3}, {B6::SynA, P6::Edt_Syn_kVibRate, 127},
          {B6::SynA, P6::Edt_Syn_kVibAmt, 50}, {B6::SynA, P6::Edt_Syn_kVibDly, 30},
          {B6::SynB, P6::Edt_Syn_kLayerLevel, 1}, {B6::SynB, P6::Edt_Syn_kVibDly, 1}}},
    });
}

// The one envelope setting, a decay when negative and a release when positive, as the Lunder
// 6's decay and release.
TEST_F(Ostra2Cases, Envelope)
{
    // Writes the same value to both synth layers and expects the same pair from each, with no
    // message and severity 0.
    const auto envelope = [](int value, int decay, int release) {
        return SCase {"envelope " + std::to_string(value),
                      {{BO::SynA, PO::Edt_Syn_kAmpEnvDcyRls, value}, {BO::SynB, PO::Edt_Syn_kAmpEnvDcyRls, value}},
                      {{B6::SynA, P6::Edt_Syn_kAmpEnvDecay, decay}, {B6::SynA, P6::Edt_Syn_kAmpEnvRelease, release},
                       {B6::SynB, P6::Edt_Syn_kAmpEnvDecay, decay}, {B6::SynB, P6::Edt_Syn_kAmpEnvRelease, release}}};
    };
    // For values beyond 60 either way. SynB keeps the -1 from Prepare, so the single message has
    // to come from SynA. The target list is empty because this conversion fails and leaves no
    // envelope worth checking.
    const auto unmapped = [](int value) {
        return SCase {"stored envelope " + std::to_string(value),
                      {{BO::SynA, PO::Edt_Syn_kAmpEnvDcyRls, value}},
                      {},
                      {"Synth A: Delay time calculation out of range"},
                      2};
    };
    // The expected numbers fit a scale of 127 / 60 rounded down. A negative value gives the decay
    // as (60 + value) * 127 / 60, so -30 gives 63 and -1 gives 124, and its release comes from
    // MapEnvelopeRelease. A positive value holds the decay at 127 and gives the release as value *
    // 127 / 60, so 1 gives 2 and 30 gives 63. 0 keeps decay 127 but falls back to release 59 with
    // a warning.
    RunCases({
        envelope(-1, 124, 59),
        envelope(-30, 63, 50),
        envelope(-60, 0, 0),
        envelope(30, 127, 63),
        envelope(1, 127, 2),
        envelope(60, 127, 127),
        {"envelope 0 has no release of its own",
         {{BO::SynA, PO::Edt_Syn_kAmpEnvDcyRls, 0}, {BO::SynB, PO::Edt_Syn_kAmpEnvDcyRls, -1}},
         {{B6::SynA, P6::Edt_Syn_kAmpEnvDecay, 127}, {B6::SynA, P6::Edt_Syn_kAmpEnvRelease, 59}},
         {"Synth A: Unable to map envelope release"},
         1},
        unmapped(61),
        unmapped(63),
        unmapped(-61),
        unmapped(-64),
    });
}

// Source and target lists are built side by side, so each setting is named once with its value and
// must arrive unchanged in the same buffer.
TEST_F(Ostra2Cases, Effects)
{
    std::vector<SCase::SSource> source;
    std::vector<SCase::STarget> target;
    // Goes from 0 to 3 over the four buffers and shifts most values by that much. The first rate
    // is 10, 11, 12, 13 in turn, so a layer converted into the wrong buffer is noticed. Values
    // near an upper limit subtract it instead, to stay within range.
    int offset = 0;
    for (BO effects : {BO::PnoFxA, BO::PnoFxB, BO::SynFxA, BO::SynFxB}) {
        // Uses the source's buffer for the target entry as well, which compiles only while a
        // source buffer is accepted where a B6 is expected.
        const auto both = [&](PO from, P6 to, int value) {
            source.push_back({effects, from, value});
            target.push_back({effects, to, value});
        };
        both(PO::Edt_Effects_kFx1Enable, P6::Edt_Effects_kFx1Enable, 1);
        both(PO::Edt_Effects_kFx1Rate, P6::Edt_Effects_kFx1Rate, 10 + offset);
        both(PO::Edt_Effects_kFx1Amt, P6::Edt_Effects_kFx1Amt, 20 + offset);
        both(PO::Edt_Effects_kFx1Type, P6::Edt_Effects_kFx1Type, 5 - offset);
        both(PO::Edt_Effects_kFx1PedalEnable, P6::Edt_Effects_kFx1PedalEnable, 1);
        both(PO::Edt_Effects_kFx2Enable, P6::Edt_Effects_kFx2Enable, 1);
        both(PO::Edt_Effects_kFx2Rate, P6::Edt_Effects_kFx2Rate, 30 + offset);
        both(PO::Edt_Effects_kFx2Amt, P6::Edt_Effects_kFx2Amt, 40 + offset);
        both(PO::Edt_Effects_kFx2Type, P6::Edt_Effects_kFx2Type, 1 + offset);
        both(PO::Edt_Effects_kFx2Mono, P6::Edt_Effects_kFx2Mono, 1);
        both(PO::Edt_Effects_kEqEnable, P6::Edt_Effects_kEqEnable, 1);
        both(PO::Edt_Effects_kEqTreble, P6::Edt_Effects_kEqTreble, -60 + offset);
        both(PO::Edt_Effects_kEqMid, P6::Edt_Effects_kEqMid, 60 - offset);
        both(PO::Edt_Effects_kEqBass, P6::Edt_Effects_kEqBass, -7);
        both(PO::Edt_Effects_kEqMidFreq, P6::Edt_Effects_kEqMidFreq, 100 + offset);
        both(PO::Edt_Effects_kDlyEnable, P6::Edt_Effects_kDlyEnable, 1);
        // 16383 is the largest 14-bit value, so this shows that the wide field is carried without
        // losing its upper bits.
        both(PO::Edt_Effects_kDlyRate, P6::Edt_Effects_kDlyRate, 16383 - offset);
        both(PO::Edt_Effects_kDlyMix, P6::Edt_Effects_kDlyMix, 50 + offset);
        both(PO::Edt_Effects_kDlyPingPong, P6::Edt_Effects_kDlyPingPong, 3 - offset);
        both(PO::Edt_Effects_kDlyFltType, P6::Edt_Effects_kDlyFltType, offset);
        both(PO::Edt_Effects_kDlyFeedback, P6::Edt_Effects_kDlyFeedback, 127 - offset);
        both(PO::Edt_Effects_kDlyFlam, P6::Edt_Effects_kDlyFlam, 1);
        both(PO::Edt_Effects_kAmpEnable, P6::Edt_Effects_kAmpEnable, 1);
        both(PO::Edt_Effects_kAmpDrive, P6::Edt_Effects_kAmpDrive, 70 + offset);
        both(PO::Edt_Effects_kAmpType, P6::Edt_Effects_kAmpType, offset);
        both(PO::Edt_Effects_kAmpAltTone, P6::Edt_Effects_kAmpAltTone, 1);
        both(PO::Edt_Effects_kCmpEnable, P6::Edt_Effects_kCmpEnable, 1);
        both(PO::Edt_Effects_kCmpAmt, P6::Edt_Effects_kCmpAmt, 90 + offset);
        // Must arrive unbent, as the program is at the current version. The upgrade's reverb curve
        // would make 95 of 110.
        both(PO::Edt_Effects_kRvbAmt, P6::Edt_Effects_kRvbAmt, 110 + offset);
        ++offset;
    }
    RunCases({{"the four layers' effects", source, target}});
}

// Calls Run directly instead of RunCases, whose Reset would throw away the header set here.
TEST_F(Ostra2Cases, HeaderAndSections)
{
    SBINHeader header = m_source.GetHeader();
    header.bank = 2;
    header.location = 45;
    header.category = 7;
    m_source.SetHeader(header);
    // Makes the driver upgrade the program first, so the header fields must survive that step as
    // well as the conversion.
    m_source.SetFormatNumber(100);

    ASSERT_EQ(Run(), 0);
    // The target takes bank, location and category from the source and everything else from its
    // own format's header.
    SBINHeader expected = lunder6::kHeader;
    expected.bank = 2;
    expected.location = 45;
    expected.category = 7;
    EXPECT_EQ(m_target.GetHeader(), expected);
    EXPECT_EQ(m_target.GetFormatNumber(), 102);
    std::vector<std::string> sections;
    for (const auto& s : m_report.sections)
        sections.push_back(s.name);
    // Order matters in this comparison, and a section is listed even when it holds no message.
    // "Global" comes last although the multi converter, which reports there, runs before the
    // piano.
    EXPECT_EQ(sections, (std::vector<std::string> {"Piano A", "Piano B", "Synth A", "Synth B", "Effects", "Global"}));
}

// A value the Lunder 6 cannot hold stops the conversion where it is met: the later converters
// do not run and the target keeps its header.
TEST_F(Ostra2Cases, AFailedConverterStopsTheConversion)
{
    // Converted before the synth, so the failure here must keep the layer level of 5 set next from
    // reaching the target.
    SetSource(BO::PnoA, PO::Edt_Pno_kKbdZone, 3);
    SetSource(BO::SynA, PO::Edt_Syn_kLayerLevel, 5);
    // Copied before the run, to show afterwards that the source's bank, location and category were
    // not yet carried over when the conversion stopped.
    const SBINHeader header = m_target.GetHeader();

    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(m_report.severity, 2);
    EXPECT_EQ(Messages("Piano A"), std::vector<std::string> {"Unable to set PnoA - Edt_Pno_kKbdZone"});
    EXPECT_EQ(Target(B6::MultiCom, P6::Edt_Com_kFxEnable), 1); // the multi converter ran
    // Default reads a separate program that is not handed to the driver, so this compares with an
    // untouched value.
    EXPECT_EQ(Target(B6::SynA, P6::Edt_Syn_kLayerLevel), Default(B6::SynA, P6::Edt_Syn_kLayerLevel));
    EXPECT_EQ(m_target.GetHeader(), header);
}

// 103 is a version the upgrade refuses. The driver must pass that on as NOT_CONVERTED, both as its
// result and in the report, and give the reason under "Global".
TEST_F(Ostra2Cases, AProgramItCannotUpgradeIsNotConverted)
{
    m_source.SetFormatNumber(103);
    EXPECT_EQ(Run(), SReportEntry::NOT_CONVERTED);
    EXPECT_EQ(m_report.severity, SReportEntry::NOT_CONVERTED);
    EXPECT_EQ(Messages("Global"), std::vector<std::string> {"Unable to read the program as an Ostra 2 program"});
}

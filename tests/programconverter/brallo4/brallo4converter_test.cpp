// The Brallo 3 to Brallo 4 conversion, converter by converter, on programs built from the
// layouts: defaults plus the values under test.
#include <gtest/gtest.h>

#include <stdexcept>

#include "programconverter/brallo4/synthconverter.h"
#include "programconverter/definitions/brallo3type2.h"
#include "tests/programconverter/brallo4/brallo4fixture.h"

using namespace programConverter;
using namespace Sorvel::Test;

namespace {

using C = SConversionCase;

} // namespace

// Each case lists source settings, then the target values expected after the conversion. Where
// conversion loses something, the expected report messages, as section and text, and the expected
// severity follow. Parameters a case does not set keep the layout's defaults, so a case can also
// expect a default in the target.
TEST_F(Brallo4Cases, Multi)
{
    // One source buffer feeds several target buffers here: transposition and clock stay with the
    // common settings, while rotor angles, rotor drive and the organ's pitch stick move to the
    // organ's common buffer. The slot setting acts as a bit mask, 1 for A, 2 for B and 3 for both,
    // and a layer mask keeps the enabled panels whose slot is on. Slot 1 with both organs on gives
    // 1, slot 2 with organ A alone gives 0, and slot 3 with synth B gives 2. The section switch is
    // 1 when that mask is not 0.
    RunCases({
        {"transposition, clock and rotor settings",
         {{B3::MultiCommon, P3::Param_Com_kTransposeEnable, 1}, {B3::MultiCommon, P3::Param_Com_kTransposeValue, -5},
          {B3::MultiCommon, P3::Param_Com_kMasterClockRate, 200}, {B3::MultiCommon, P3::Param_Com_kLeslieRotorAngle, 100},
          {B3::MultiCommon, P3::Param_Com_kLeslieHornAngle, 50}, {B3::MultiCommon, P3::Param_Effects_kLeslieDrv, 77},
          {B3::MultiCommon, P3::Param_Com_kOrgPStickEnable, 1}},
         {{B4::MultiCom, P4::Edt_Com_kTransposeEnable, 1}, {B4::MultiCom, P4::Edt_Com_kTransposeValue, -5},
          {B4::MultiCom, P4::Edt_Com_kMasterClockRate, 200}, {B4::OrgCom, P4::Edt_OrgCom_kLeslieRotorAngle, 100},
          {B4::OrgCom, P4::Edt_OrgCom_kLeslieHornAngle, 50}, {B4::OrgCom, P4::Edt_OrgCom_kEffectsLeslieDrv, 77},
          {B4::OrgCom, P4::Edt_OrgCom_kOrgPStickEnable, 1}}},
        {"split points: positions count from 1",
         {{B3::MultiCommon, P3::Param_Spl_kEnable, 1}, {B3::MultiCommon, P3::Param_Spl_kLowEnable, 1},
          {B3::MultiCommon, P3::Param_Spl_kMidEnable, 0}, {B3::MultiCommon, P3::Param_Spl_kHighEnable, 1},
          {B3::MultiCommon, P3::Param_Spl_kLowPos, 0}, {B3::MultiCommon, P3::Param_Spl_kMidPos, 9},
          {B3::MultiCommon, P3::Param_Spl_kHighPos, 5}, {B3::MultiCommon, P3::Param_Spl_kLowWidth, 2},
          {B3::MultiCommon, P3::Param_Spl_kMidWidth, 1}, {B3::MultiCommon, P3::Param_Spl_kHighWidth, 2}},
         {{B4::MultiCom, P4::Edt_Com_kSplitEnabled, 1}, {B4::MultiCom, P4::Edt_Com_kSplitEnabledLow, 1},
          {B4::MultiCom, P4::Edt_Com_kSplitEnabledMid, 0}, {B4::MultiCom, P4::Edt_Com_kSplitEnabledHigh, 1},
          {B4::MultiCom, P4::Edt_Com_kSplitPosLow, 1}, {B4::MultiCom, P4::Edt_Com_kSplitPosMid, 10},
          {B4::MultiCom, P4::Edt_Com_kSplitPosHigh, 6}, {B4::MultiCom, P4::Edt_Com_kSplitWidthLow, 2},
          {B4::MultiCom, P4::Edt_Com_kSplitWidthMid, 1}, {B4::MultiCom, P4::Edt_Com_kSplitWidthHigh, 2}}},
        {"rotary speed 2 is slow", {{B3::MultiCommon, P3::Param_Effects_kLeslieSpeed, 2}},
         {{B4::OrgCom, P4::Edt_OrgCom_kEffectsLeslieSpeed, 0}}},
        {"rotary speed 3 is fast", {{B3::MultiCommon, P3::Param_Effects_kLeslieSpeed, 3}},
         {{B4::OrgCom, P4::Edt_OrgCom_kEffectsLeslieSpeed, 1}}},
        {"pitch sticks",
         {{B3::PianoA, P3::Param_Pno_kPitchStickEnable, 1}, {B3::SynthCommonB, P3::Param_Syn_kPitchStickEnable, 0},
          {B3::MultiCommon, P3::Param_Syn_kPitchStickRange, 7}},
         {{B4::PnoA, P4::Edt_Pno_kPStickEnable, 1}, {B4::PnoB, P4::Edt_Pno_kPStickEnable, 0},
          {B4::SynA, P4::Edt_Syn_kPStickEnable, 1}, {B4::SynB, P4::Edt_Syn_kPStickEnable, 0},
          {B4::SynA, P4::Edt_Syn_kPitchStickRange, 7}, {B4::SynB, P4::Edt_Syn_kPitchStickRange, 7},
          {B4::SynC, P4::Edt_Syn_kPitchStickRange, 7}}},
        {"slot A only: organ B does not play",
         {{B3::MultiCommon, P3::Param_Com_kSlotEnable, 1}, {B3::OrganA, P3::Param_Org_kEnable, 1},
          {B3::OrganB, P3::Param_Org_kEnable, 1}, {B3::MultiCommon, P3::Param_Com_kSlotFocus, 1}},
         {{B4::OrgCom, P4::Edt_OrgCom_kLayerEnableOrg_I_private, 1},
          {B4::MultiCom, P4::Edt_Com_kSectionEnableOrg_I_private, 1},
          {B4::OrgCom, P4::Edt_OrgCom_kLayerFocusOrg_I_private, 1},
          {B4::PnoCom, P4::Edt_PnoCom_kLayerFocusPno_I_private, 1},
          {B4::SynCom, P4::Edt_SynCom_kLayerFocusSyn_I_private, 1},
          {B4::PnoCom, P4::Edt_PnoCom_kLayerEnablePno_I_private, 0},
          {B4::MultiCom, P4::Edt_Com_kSectionEnablePno_I_private, 0}}},
        {"slot B only with organ A alone: no organ",
         {{B3::MultiCommon, P3::Param_Com_kSlotEnable, 2}, {B3::OrganA, P3::Param_Org_kEnable, 1}},
         {{B4::OrgCom, P4::Edt_OrgCom_kLayerEnableOrg_I_private, 0},
          {B4::MultiCom, P4::Edt_Com_kSectionEnableOrg_I_private, 0}}},
        {"both slots, both pianos and synth B",
         {{B3::MultiCommon, P3::Param_Com_kSlotEnable, 3}, {B3::PianoA, P3::Param_Pno_kEnable, 1},
          {B3::PianoB, P3::Param_Pno_kEnable, 1}, {B3::SynthCommonB, P3::Param_Syn_kEnable, 1}},
         {{B4::PnoCom, P4::Edt_PnoCom_kLayerEnablePno_I_private, 3},
          {B4::MultiCom, P4::Edt_Com_kSectionEnablePno_I_private, 1},
          {B4::SynCom, P4::Edt_SynCom_kLayerEnableSyn_I_private, 2},
          {B4::MultiCom, P4::Edt_Com_kSectionEnableSyn_I_private, 1}}},
    });
}

// The target zone depends on the source zone and on which split points are on, so the same zone
// number can give different results. Piano A, organ B and synth A get the same zone in every case
// and must agree, which catches a section that maps zones differently from the others.
TEST_F(Brallo4Cases, KeyboardZones)
{
    // Zones 4, 5 and 6 appear with several split settings because their result changes with them.
    // Zone 4 becomes 0 with the middle and high points on, but 2 with all three on or with the
    // middle alone. Zone 5 becomes 9 without the middle point and 3 with all three. Zone 6 becomes
    // 10 with low and middle on, and 8 with the middle alone.
    struct SZone {
        int zone;
        int low, mid, high;
        int expected;
    } zones[] = {
        {0, 0, 1, 0, 0}, {1, 0, 1, 0, 1}, {2, 0, 1, 0, 9}, {3, 0, 1, 0, 10}, {4, 0, 1, 1, 0},  {4, 1, 1, 1, 2},
        {4, 0, 1, 0, 2}, {5, 1, 0, 1, 9}, {5, 1, 1, 1, 3}, {6, 1, 1, 0, 10}, {6, 0, 1, 0, 8}, {7, 0, 1, 0, 4},
        {8, 0, 1, 0, 6}, {9, 0, 1, 0, 5}, {10, 1, 1, 1, 5},
    };
    // The cases are built from the table, so a new combination needs a single row and is still
    // checked in all three sections.
    std::vector<SConversionCase> cases;
    // The three switches are joined into the case name as digits in the order low, middle, high,
    // so "zone 4 with split points 011" means low off, middle and high on. No extern panel is
    // switched on, so synth A's zone comes from the synth settings rather than from the extern
    // ones.
    for (const SZone& z : zones)
        cases.push_back({"zone " + std::to_string(z.zone) + " with split points " + std::to_string(z.low) +
                             std::to_string(z.mid) + std::to_string(z.high),
                         {{B3::MultiCommon, P3::Param_Spl_kLowEnable, z.low},
                          {B3::MultiCommon, P3::Param_Spl_kMidEnable, z.mid},
                          {B3::MultiCommon, P3::Param_Spl_kHighEnable, z.high}, {B3::PianoA, P3::Param_Pno_kKbZone, z.zone},
                          {B3::OrganB, P3::Param_Org_kKbZone, z.zone}, {B3::SynthCommonA, P3::Param_Syn_kKbZone, z.zone}},
                         {{B4::PnoA, P4::Edt_Pno_kKbZone, z.expected}, {B4::OrgB_buf, P4::Edt_Org_kKbZone, z.expected},
                          {B4::SynA, P4::Edt_Syn_kKbZone, z.expected}}});
    // The vector is handed over whole, after the loop, so the table is converted in row order and
    // a failing row is known by its case name.
    RunCases(cases);
}

// Piano levels and their morphs land in the pianos' common buffer under a name for each layer,
// while zone, shift, touch and the sound choice go to the layer's own buffer. A change to either
// path has to keep this split.
TEST_F(Brallo4Cases, Piano)
{
    // Builds a case for piano B in which the equaliser's result depends on the bank. The bank
    // itself must arrive unchanged, so a wrong equaliser value cannot be hidden by a changed bank.
    const auto eq = [](int bank, int eq, int expected) {
        return C {"bank " + std::to_string(bank) + " equaliser " + std::to_string(eq),
                  {{B3::PianoB, P3::Param_Pno_kBank, bank}, {B3::PianoB, P3::Param_Pno_kEq, eq}},
                  {{B4::PnoB, P4::Edt_Pno_kEq, expected}, {B4::PnoB, P4::Edt_Pno_kBank, bank}}};
    };
    // Touch has a gap in its source values: 0 and 1 are kept, but 3 becomes 2. An equaliser
    // setting that the bank does not take falls back to 0: bank 2 keeps 5 but turns 6 into 0, bank
    // 0 keeps 3 but turns 5 into 0, and bank 3 keeps 7 but turns 9 into 0. A piano that cannot be
    // identified is no failure: its hash is carried over, even when negative, and each layer
    // reports it with severity 1.
    RunCases({
        {"levels, zone, shift and switches",
         {{B3::PianoA, P3::Param_Pno_kLevel, 100}, {B3::PianoA, P3::Param_Pno_kLevel_AT, -20},
          {B3::PianoA, P3::Param_Pno_kLevel_Pdl, 30}, {B3::PianoA, P3::Param_Pno_kLevel_Whl, -127},
          {B3::PianoB, P3::Param_Pno_kLevel, 5}, {B3::PianoA, P3::Param_Pno_kOctaveShift, -2},
          {B3::PianoA, P3::Param_Pno_kSustainEnable, 0}, {B3::PianoA, P3::Param_Pno_kEntry, 3},
          {B3::PianoA, P3::Param_Pno_kVariation, 2}, {B3::PianoA, P3::Param_Pno_kAcoustic, 1},
          {B3::PianoA, P3::Param_Pno_kPedalNoise, 1}},
         {{B4::PnoCom, P4::Edt_PnoCom_kLayerLevelPnoA, 100}, {B4::PnoCom, P4::Edt_PnoCom_kLayerLevelPnoA_AT, -20},
          {B4::PnoCom, P4::Edt_PnoCom_kLayerLevelPnoA_Pdl, 30}, {B4::PnoCom, P4::Edt_PnoCom_kLayerLevelPnoA_Whl, -127},
          {B4::PnoCom, P4::Edt_PnoCom_kLayerLevelPnoB, 5}, {B4::PnoA, P4::Edt_Pno_kOctaveShift, -2},
          {B4::PnoA, P4::Edt_Pno_kSustainEnable, 0}, {B4::PnoA, P4::Edt_Pno_kEntry, 3},
          {B4::PnoA, P4::Edt_Pno_kVariation, 2}, {B4::PnoA, P4::Edt_Pno_kAcoustic, 1},
          {B4::PnoA, P4::Edt_Pno_kPedalNoise, 1}}},
        {"touch 0", {{B3::PianoA, P3::Param_Pno_kKbdTouch, 0}}, {{B4::PnoA, P4::Edt_Pno_kKbdTouch, 0}}},
        {"touch 1", {{B3::PianoA, P3::Param_Pno_kKbdTouch, 1}}, {{B4::PnoA, P4::Edt_Pno_kKbdTouch, 1}}},
        {"touch 3", {{B3::PianoA, P3::Param_Pno_kKbdTouch, 3}}, {{B4::PnoA, P4::Edt_Pno_kKbdTouch, 2}}},
        eq(2, 5, 5), eq(2, 6, 0), eq(0, 5, 0), eq(0, 3, 3), eq(3, 7, 7), eq(3, 9, 0), eq(4, 3, 3), eq(5, 4, 0),
        {"unknown pianos keep their hash, a minor issue",
         {{B3::PianoA, P3::Param_Pno_kNameHash_Private, -5}, {B3::PianoB, P3::Param_Pno_kNameHash_Private, 99}},
         {{B4::PnoA, P4::Edt_Pno_kNameHash_Private, -5}, {B4::PnoB, P4::Edt_Pno_kNameHash_Private, 99}},
         {{"Piano A", "Unable to identify piano"}, {"Piano B", "Unable to identify piano"}},
         1, false, false},
    });
}

// Checks the exchange with the sound library itself: which hashes are asked for, in which order,
// and that the answer replaces the hash in the target.
TEST_F(Brallo4Conversion, PianosAreAskedForTheBrallo4)
{
    // Piano A alone gets a hash. Piano B stays at its default of 0, which the conversion asks
    // about as well.
    SetSource(B3::PianoA, P3::Param_Pno_kNameHash_Private, 111);
    // The entry for 0 is needed for piano B. Without it that piano would count as unidentified,
    // and the result would be 1 instead of 0.
    m_sounds.known = {{111, 222}, {0, 0}};
    // Run gives back the severity of the conversion, where 0 means nothing was reported, 1 a minor
    // loss and 2 a failure.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Target(B4::PnoA, P4::Edt_Pno_kNameHash_Private), 222);
    // The whole list is compared, so an extra request, a missing one or piano B asked before piano
    // A fails the test. The hashes are the source ones, 111 and 0, not the answers.
    EXPECT_EQ(m_sounds.asked, (std::vector<std::pair<uint32_t, int>> {{111, 46}, {0, 46}}));
}

// The target has no separate extern buffers: extern panel A shares the buffer of synth layer A,
// and panel B that of layer B. That sharing is why a synth and an extern on the same layer
// compete.
TEST_F(Brallo4Cases, Extern)
{
    // A synth that is on and whose slot is on switches the extern of its own layer off, with a
    // message of severity 1. The decision is made layer by layer: synth A does not touch extern B,
    // and synth B outside its slot leaves extern B on. In that last case slot B is off and the
    // extern still arrives as on, so the slot mask is not applied to the extern switch itself.
    RunCases({
        {"settings of both panels",
         {{B3::ExternA, P3::Param_Ext_kModWheelEnable, 0}, {B3::ExternA, P3::Param_Ext_kAftertouchEnable, 0},
          {B3::ExternA, P3::Param_Ext_kCtrlPedalEnable, 0}, {B3::ExternA, P3::Param_Ext_kSwellPedalEnable, 0},
          {B3::ExternA, P3::Param_Ext_kSendOnLoadCC, 1}, {B3::ExternA, P3::Param_Ext_kBCValue_LSB, 12},
          {B3::ExternA, P3::Param_Ext_kBCValue_MSB, 34}, {B3::ExternA, P3::Param_Ext_kPCValue, 56},
          {B3::ExternB, P3::Param_Ext_kVolPedalEnable, 0}, {B3::ExternB, P3::Param_Ext_kPCValue, 7}},
         {{B4::SynA, P4::Edt_Ext_kModWheelEnable, 0}, {B4::SynA, P4::Edt_Ext_kAftertouchEnable, 0},
          {B4::SynA, P4::Edt_Ext_kCtrlPedalEnable, 0}, {B4::SynA, P4::Edt_Ext_kSwellPedalEnable, 0},
          {B4::SynA, P4::Edt_Ext_kSendOnLoad, 1}, {B4::SynA, P4::Edt_Ext_kBCValue_LSB, 12},
          {B4::SynA, P4::Edt_Ext_kBCValue_MSB, 34}, {B4::SynA, P4::Edt_Ext_kPCValue, 56},
          {B4::SynA, P4::Edt_Ext_kVolPedalEnable, 1}, {B4::SynB, P4::Edt_Ext_kVolPedalEnable, 0},
          {B4::SynB, P4::Edt_Ext_kPCValue, 7}}},
        {"extern A alone in slot A",
         {{B3::MultiCommon, P3::Param_Com_kSlotEnable, 1}, {B3::ExternA, P3::Param_Ext_kEnable, 1}},
         {{B4::SynA, P4::Edt_Ext_kEnable, 1}}},
        {"synth A in slot A keeps extern A off",
         {{B3::MultiCommon, P3::Param_Com_kSlotEnable, 1}, {B3::ExternA, P3::Param_Ext_kEnable, 1},
          {B3::SynthCommonA, P3::Param_Syn_kEnable, 1}},
         {{B4::SynA, P4::Edt_Ext_kEnable, 0}},
         {{"Synth A", "Unable to activate both synth and extern sections on layer A"}}, 1},
        // Synth B decides about extern B, not synth A.
        {"synth A does not keep extern B off",
         {{B3::MultiCommon, P3::Param_Com_kSlotEnable, 3}, {B3::SynthCommonA, P3::Param_Syn_kEnable, 1},
          {B3::ExternB, P3::Param_Ext_kEnable, 1}},
         {{B4::SynB, P4::Edt_Ext_kEnable, 1}}},
        {"synth B in slot B keeps extern B off",
         {{B3::MultiCommon, P3::Param_Com_kSlotEnable, 2}, {B3::SynthCommonB, P3::Param_Syn_kEnable, 1},
          {B3::ExternB, P3::Param_Ext_kEnable, 1}},
         {{B4::SynB, P4::Edt_Ext_kEnable, 0}},
         {{"Synth B", "Unable to activate both synth and extern sections on layer B"}}, 1},
        {"synth B outside its slot leaves extern B on",
         {{B3::MultiCommon, P3::Param_Com_kSlotEnable, 1}, {B3::SynthCommonB, P3::Param_Syn_kEnable, 1},
          {B3::ExternB, P3::Param_Ext_kEnable, 1}},
         {{B4::SynB, P4::Edt_Ext_kEnable, 1}}},
    });
}

// The curve is a static function of one number, so it is tested without the fixture and without
// converting a program. The modulation case for configuration 1 relies on it.
TEST(Brallo4SynthConverter, DepthCurve)
{
    // The sign is reversed, and the two sides are not mirror images: -60 gives 62 but 60 gives
    // -46. The neighbouring inputs -33 and -34, -41 and -42, and -56 and -57 pin the places where
    // the curve changes. From -41 to -42 the depth jumps from 31 to 36, so an edge moved by one
    // shows up at once.
    const std::pair<int, int> cases[] = {{-1, 1},   {-20, 15},  {-33, 25}, {-34, 27}, {-41, 31},
                                         {-42, 36}, {-56, 57},  {-57, 59}, {-60, 62}, {0, 0},
                                         {35, -27}, {60, -46}};
    // The input is added to the failure text, since the expected depth alone would not tell which
    // entry of the table is wrong.
    for (const auto& [modulation, depth] : cases)
        EXPECT_EQ(brallo4::CBrallo4SynthConverter::DepthCurve(modulation), depth) << modulation;
}

// Voice and arpeggiator settings are expected in the layer's own buffer, filter and amplifier
// envelope in its sound buffer, and levels in the synths' common buffer. A parameter written to
// the wrong one of the three would leave the expected place at its old value.
TEST_F(Brallo4Cases, SynthLayersVoiceAndFilter)
{
    // Zone, shift, pitch stick and sustain come from the synth when it wins the layer, and from
    // the extern when that is on alone. Voice modes 1 and 2 change places, vibrato modes drop by
    // one, and arpeggiator range 3 becomes 96. Resonance is cut to three quarters toward zero: 127
    // gives 95 and -1 gives 0. Keyboard tracking raises the frequency, 50 to 74, and 120 stops at
    // 127. Filter modulation of -30 becomes 63, from 30 * 127 / 60, with a fixed envelope of 0,
    // 127, 127; a positive amount keeps the source envelope.
    RunCases({
        {"synth and extern both in slot A: the synth's settings",
         {{B3::MultiCommon, P3::Param_Com_kSlotEnable, 1}, {B3::SynthCommonA, P3::Param_Syn_kEnable, 1},
          {B3::ExternA, P3::Param_Ext_kEnable, 1}, {B3::SynthCommonA, P3::Param_Syn_kKbZone, 7},
          {B3::ExternA, P3::Param_Ext_kKbZone, 1}, {B3::SynthCommonA, P3::Param_Syn_kOctaveShift, 2},
          {B3::ExternA, P3::Param_Ext_kOctaveShift, -1}, {B3::SynthCommonA, P3::Param_Syn_kSustainEnable, 0}},
         {{B4::SynA, P4::Edt_Syn_kKbZone, 4}, {B4::SynA, P4::Edt_Syn_kOctaveShift, 2},
          {B4::SynA, P4::Edt_Syn_kPStickEnable, 1}, {B4::SynA, P4::Edt_Syn_kSustainEnable, 0}},
         {{"Synth A", "Unable to activate both synth and extern sections on layer A"}}, 1},
        {"extern B alone in slot B: the extern's settings",
         {{B3::MultiCommon, P3::Param_Com_kSlotEnable, 2}, {B3::ExternB, P3::Param_Ext_kEnable, 1},
          {B3::ExternB, P3::Param_Ext_kKbZone, 8}, {B3::ExternB, P3::Param_Ext_kOctaveShift, -3},
          {B3::ExternB, P3::Param_Ext_kPitchStickEnable, 1}, {B3::ExternB, P3::Param_Ext_kSustainEnable, 0},
          {B3::SynthCommonB, P3::Param_Syn_kPitchStickEnable, 0}},
         {{B4::SynB, P4::Edt_Syn_kKbZone, 6}, {B4::SynB, P4::Edt_Syn_kOctaveShift, -3},
          {B4::SynB, P4::Edt_Syn_kPStickEnable, 1}, {B4::SynB, P4::Edt_Syn_kSustainEnable, 0}}},
        {"levels, arpeggiator and voice",
         {{B3::SynthCommonB, P3::Param_Syn_kLevel, 90}, {B3::SynthCommonB, P3::Param_Syn_kLevel_Whl, -3},
          {B3::SynthA, P3::Param_Syn_kArpRun, 1}, {B3::SynthA, P3::Param_Syn_kArpKbdSync, 1},
          {B3::SynthA, P3::Param_Syn_kArpPattern, 2}, {B3::SynthA, P3::Param_Syn_kArpRange, 3},
          {B3::SynthA, P3::Param_Syn_kArpClkEnable, 1}, {B3::SynthA, P3::Param_Syn_kArpRateClkDiv, 40},
          {B3::SynthA, P3::Param_Syn_kArpRateClkDiv_Pdl, -9}, {B3::SynthA, P3::Param_Syn_kVoiceMode, 1},
          {B3::SynthB, P3::Param_Syn_kVoiceMode, 2}, {B3::SynthA, P3::Param_Syn_kGlideRate, 33},
          {B3::SynthA, P3::Param_Syn_kUnison, 2}, {B3::SynthA, P3::Param_Syn_kVibratoMode, 3},
          {B3::SynthB, P3::Param_Syn_kVibratoMode, 5}},
         {{B4::SynCom, P4::Edt_SynCom_kLayerLevelSynB, 90}, {B4::SynCom, P4::Edt_SynCom_kLayerLevelSynB_Whl, -3},
          {B4::SynA, P4::Edt_Syn_kArpRun, 1}, {B4::SynA, P4::Edt_Syn_kArpKbdSync, 1},
          {B4::SynA, P4::Edt_Syn_kArpDir, 2}, {B4::SynA, P4::Edt_Syn_kArpRange, 96},
          {B4::SynA, P4::Edt_Syn_kArpClkEnable, 1}, {B4::SynA, P4::Edt_Syn_kArpRateClkDiv, 40},
          {B4::SynA, P4::Edt_Syn_kArpRateClkDiv_Pdl, -9}, {B4::SynA, P4::Edt_Syn_kVoiceMode, 2},
          {B4::SynB, P4::Edt_Syn_kVoiceMode, 1}, {B4::SynA, P4::Edt_Syn_kGlideRate, 33},
          {B4::SynA, P4::Edt_Syn_kOscUnison, 2}, {B4::SynA, P4::Edt_Syn_kVibMode, 2},
          {B4::SynB, P4::Edt_Syn_kVibMode, 4}}},
        {"vibrato mode 4", {{B3::SynthA, P3::Param_Syn_kVibratoMode, 4}}, {{B4::SynA, P4::Edt_Syn_kVibMode, 3}}},
        {"resonance, tracked frequency and a negative filter envelope",
         {{B3::SynthA, P3::Param_Syn_kFltType, 4}, {B3::SynthA, P3::Param_Syn_kFltRes, 127},
          {B3::SynthA, P3::Param_Syn_kFltRes_AT, -1}, {B3::SynthA, P3::Param_Syn_kFltRes_Whl, -127},
          {B3::SynthA, P3::Param_Syn_kFltKbdTrk, 1}, {B3::SynthA, P3::Param_Syn_kFltFreq, 120},
          {B3::SynthA, P3::Param_Syn_kFltFreq_AT, -40}, {B3::SynthA, P3::Param_Syn_kFltDrive, 3},
          {B3::SynthA, P3::Param_Syn_kFltMod, -30}, {B3::SynthA, P3::Param_Syn_kModEnvAtc, 50},
          {B3::SynthA, P3::Param_Syn_kAmpEnvAtc, 11}, {B3::SynthA, P3::Param_Syn_kAmpEnvRls, 22}},
         {{B4::SynA_sound, P4::Edt_Syn_kFltType, 4}, {B4::SynA_sound, P4::Edt_Syn_kFltRes, 95},
          {B4::SynA_sound, P4::Edt_Syn_kFltRes_AT, 0}, {B4::SynA_sound, P4::Edt_Syn_kFltRes_Whl, -95},
          {B4::SynA_sound, P4::Edt_Syn_kFltKbdTrk, 1}, {B4::SynA_sound, P4::Edt_Syn_kFltFreq, 127},
          {B4::SynA_sound, P4::Edt_Syn_kFltFreq_AT, -40}, {B4::SynA_sound, P4::Edt_Syn_kFltDrive, 3},
          {B4::SynA_sound, P4::Edt_Syn_kFltEnvAmt, 63}, {B4::SynA_sound, P4::Edt_Syn_kFltEnvAtk, 0},
          {B4::SynA_sound, P4::Edt_Syn_kFltEnvDcy, 127}, {B4::SynA_sound, P4::Edt_Syn_kFltEnvRls, 127},
          {B4::SynA_sound, P4::Edt_Syn_kFltEnvVel, 1}, {B4::SynA_sound, P4::Edt_Syn_kFltEnable, 1},
          {B4::SynA_sound, P4::Edt_Syn_kAmpEnvAtk, 11}, {B4::SynA_sound, P4::Edt_Syn_kAmpEnvRls, 22}}},
        {"untracked frequency and a positive filter envelope",
         {{B3::SynthB, P3::Param_Syn_kFltKbdTrk, 0}, {B3::SynthB, P3::Param_Syn_kFltFreq, 120},
          {B3::SynthB, P3::Param_Syn_kFltMod, 60}, {B3::SynthB, P3::Param_Syn_kModEnvAtc, 50},
          {B3::SynthB, P3::Param_Syn_kModEnvDcy, 60}, {B3::SynthB, P3::Param_Syn_kModEnvRls, 70},
          {B3::SynthB, P3::Param_Syn_kModEnvVel, 1}},
         {{B4::SynB_sound, P4::Edt_Syn_kFltFreq, 120}, {B4::SynB_sound, P4::Edt_Syn_kFltEnvAmt, 127},
          {B4::SynB_sound, P4::Edt_Syn_kFltEnvAtk, 50}, {B4::SynB_sound, P4::Edt_Syn_kFltEnvDcy, 60},
          {B4::SynB_sound, P4::Edt_Syn_kFltEnvRls, 70}, {B4::SynB_sound, P4::Edt_Syn_kFltEnvVel, 1}}},
        {"tracked frequency 50 opens by two octaves",
         {{B3::SynthB, P3::Param_Syn_kFltKbdTrk, 3}, {B3::SynthB, P3::Param_Syn_kFltFreq, 50}},
         {{B4::SynB_sound, P4::Edt_Syn_kFltFreq, 74}}},
        {"key hold on synth B",
         {{B3::SynthB, P3::Param_Syn_kKbdHold, 1}},
         {{B4::SynCom, P4::Edt_SynCom_kKbdHoldEnableCommon, 1}, {B4::SynA, P4::Edt_Syn_kKbdHoldEnableLayer, 0},
          {B4::SynB, P4::Edt_Syn_kKbdHoldEnableLayer, 1}}},
    });
}

// Oscillator modulation is one signed amount in the source. Its sign chooses between the LFO and
// the oscillator envelope in the target, and the oscillator configuration chooses what is
// modulated, pitch or shape.
TEST_F(Brallo4Cases, SynthModulation)
{
    // Makes the same negative modulation for each configuration, so any difference between the
    // results comes from the configuration alone. The wheel morph of -60 shows that morphs are
    // converted along with the base value.
    const auto negative = [](int configuration) {
        return std::vector<C::SSource> {{B3::SynthA, P3::Param_Syn_kOscMod, -10},
                                        {B3::SynthA, P3::Param_Syn_kOscMod_Whl, -60},
                                        {B3::SynthA, P3::Edt_Syn_kOscConf, configuration}};
    };
    // With configuration 1 the amount follows DepthCurve, and the morph of -60 gives 62, the
    // curve's value for -60. With configuration 2 it is scaled by 127 / 60, so -10 gives 21 and
    // -60 gives 127. Configuration 0 has no use for the modulation, so the LFO goes to the filter
    // if that has an amount, 40 in the first case, and otherwise nowhere. Both configuration 0
    // cases with modulation report the second oscillator as dropped. Positive amounts use the
    // envelope: the source's own for pitch, the fixed 0, 127, 127 for shape.
    RunCases({
        {"LFO and its routing to the filter",
         {{B3::SynthA, P3::Param_Syn_kLFOWave, 3}, {B3::SynthA, P3::Param_Syn_kLFOClkEnable, 1},
          {B3::SynthA, P3::Param_Syn_kLFORateClkDiv, 99}, {B3::SynthA, P3::Param_Syn_kLFORateClkDiv_AT, -5},
          {B3::SynthA, P3::Param_Syn_kFltLFOAmt, 40}, {B3::SynthA, P3::Param_Syn_kOscMod, -10},
          {B3::SynthA, P3::Edt_Syn_kOscConf, 0}},
         {{B4::SynA_sound, P4::Edt_Syn_kLFOWave, 3}, {B4::SynA_sound, P4::Edt_Syn_kLFOClkEnable, 1},
          {B4::SynA_sound, P4::Edt_Syn_kLFORateClkDiv, 99}, {B4::SynA_sound, P4::Edt_Syn_kLFORateClkDiv_AT, -5},
          {B4::SynA_sound, P4::Edt_Syn_kLFODst, 3}, {B4::SynA_sound, P4::Edt_Syn_kLFOAmt, 40}},
         {{"Synth A", "Second oscillator will not be applied"}}, 1},
        {"negative modulation, configuration 1: LFO to pitch by the depth curve", negative(1),
         {{B4::SynA_sound, P4::Edt_Syn_kLFODst, 2}, {B4::SynA_sound, P4::Edt_Syn_kLFOAmt, 8},
          {B4::SynA_sound, P4::Edt_Syn_kLFOAmt_Whl, 62}}},
        {"negative modulation, configuration 2: LFO to shape", negative(2),
         {{B4::SynA_sound, P4::Edt_Syn_kLFODst, 1}, {B4::SynA_sound, P4::Edt_Syn_kLFOAmt, 21},
          {B4::SynA_sound, P4::Edt_Syn_kLFOAmt_Whl, 127}}},
        {"negative modulation, configuration 0: nothing to modulate", negative(0),
         {{B4::SynA_sound, P4::Edt_Syn_kLFODst, 0}, {B4::SynA_sound, P4::Edt_Syn_kLFOAmt, 32}},
         {{"Synth A", "Second oscillator will not be applied"}}, 1},
        {"positive modulation, configuration 1: the envelope to pitch",
         {{B3::SynthB, P3::Param_Syn_kOscMod, 20}, {B3::SynthB, P3::Param_Syn_kOscMod_AT, -7},
          {B3::SynthB, P3::Edt_Syn_kOscConf, 1}, {B3::SynthB, P3::Param_Syn_kFltMod, 10},
          {B3::SynthB, P3::Param_Syn_kModEnvAtc, 44}, {B3::SynthB, P3::Param_Syn_kModEnvRls, 55}},
         {{B4::SynB_sound, P4::Edt_Syn_kOscEnvAmt, 20}, {B4::SynB_sound, P4::Edt_Syn_kOscEnvAmt_AT, -7},
          {B4::SynB_sound, P4::Edt_Syn_kOscEnvAtk, 44}, {B4::SynB_sound, P4::Edt_Syn_kOscEnvRls, 55},
          {B4::SynB_sound, P4::Edt_Syn_kOscEnvDst, 1}, {B4::SynB_sound, P4::Edt_Syn_kLFODst, 0}}},
        {"positive modulation, configuration 2: the fixed envelope to shape",
         {{B3::SynthB, P3::Param_Syn_kOscMod, 20}, {B3::SynthB, P3::Edt_Syn_kOscConf, 2}},
         {{B4::SynB_sound, P4::Edt_Syn_kOscEnvAtk, 0}, {B4::SynB_sound, P4::Edt_Syn_kOscEnvDcy, 127},
          {B4::SynB_sound, P4::Edt_Syn_kOscEnvRls, 127}, {B4::SynB_sound, P4::Edt_Syn_kOscEnvVel, 1},
          {B4::SynB_sound, P4::Edt_Syn_kOscEnvDst, 0}}},
    });
}

// Source bank and wave together choose a bank, a category and a wave in the target, so the three
// results are checked together. Waves without a counterpart still get a playable replacement, and
// the report tells which one was taken.
TEST_F(Brallo4Cases, SynthOscillators)
{
    // The messages default to none, so a plain mapping is written as one short call, and a call
    // that passes messages marks a mapping with a loss.
    const auto oscillator = [](std::string what, int bank, int wave, int targetBank, int category, int targetWave,
                               std::vector<C::SMessage> messages = {}) {
        // The expected severity follows from the messages: 0 without any, 1 with at least one.
        // Mode 1 is expected in the layer's buffer and not in its sound buffer; samples, tested
        // further down, give mode 0.
        return C {what + " " + std::to_string(wave),
                  {{B3::SynthB, P3::Edt_Syn_kOscBank, bank}, {B3::SynthB, P3::Edt_Syn_kOscWave, wave}},
                  {{B4::SynB_sound, P4::Edt_Syn_kOscBank, targetBank}, {B4::SynB_sound, P4::Edt_Syn_kOscCat, category},
                   {B4::SynB_sound, P4::Edt_Syn_kOscWave, targetWave}, {B4::SynB, P4::Edt_Syn_kMode, 1}},
                  messages, messages.empty() ? 0 : 1};
    };
    // Captures the previous helper by reference, which holds because both live until the end of
    // the test body.
    const auto wavetable = [&](int wave, int category, int target, std::vector<C::SMessage> messages = {}) {
        // Fixes source bank 2 and target bank 3, so the calls below give just the wave, the
        // category and the target wave. Even an unknown wavetable must stay in target bank 3.
        return oscillator("wavetable", 2, wave, 3, category, target, messages);
    };
    // Supersaws need a helper of their own because their oscillator control is converted as well,
    // in a way that depends on the wave.
    const auto supersaw = [](int wave, int target, int control, std::vector<C::SMessage> messages = {}) {
        // The control is always set to 120 in the source, so differences in the expected control
        // come from the wave: waves 0 and 7 give 36, waves 3, 5 and 6 give 78, and the unknown
        // wave 9 gives 0. The target is always bank 0 and category 6.
        return C {"supersaw " + std::to_string(wave),
                  {{B3::SynthB, P3::Edt_Syn_kOscBank, 4}, {B3::SynthB, P3::Edt_Syn_kOscWave, wave},
                   {B3::SynthB, P3::Edt_Syn_kOscCtrl, 120}},
                  {{B4::SynB_sound, P4::Edt_Syn_kOscBank, 0}, {B4::SynB_sound, P4::Edt_Syn_kOscCat, 6},
                   {B4::SynB_sound, P4::Edt_Syn_kOscWave, target}, {B4::SynB_sound, P4::Edt_Syn_kOscCtrl, control},
                   {B4::SynB, P4::Edt_Syn_kMode, 1}},
                  messages, messages.empty() ? 0 : 1};
    };
    // The texts differ in the harmonic alone. They are reported under synth B because the
    // wavetable cases set that layer.
    const auto harmonic = [](const char* nth) {
        return std::vector<C::SMessage> {{"Synth B", std::string("Mapping wavetable ") + nth + " harmonic to 2nd harmonic"}};
    };
    // Several source waves can end on one target: wavetables 2, 4 and 6 all become wave 0 of
    // category 3, like wavetable 0, but with a message because their harmonic changes. An unknown
    // wavetable becomes category 0, wave 2, and the formant goes to the same category and wave in
    // bank 0. For samples the last value is the bundle flag: without it the hash is kept silently,
    // and with it the library is asked and an unknown sample is reported with severity 1.
    RunCases({
        {"oscillator control and its morphs",
         {{B3::SynthA, P3::Edt_Syn_kOscCtrl, 64}, {B3::SynthA, P3::Edt_Syn_kOscCtrl_Pdl, -64}},
         {{B4::SynA_sound, P4::Edt_Syn_kOscCtrl, 64}, {B4::SynA_sound, P4::Edt_Syn_kOscCtrl_Pdl, -64}}},
        oscillator("classic", 0, 3, 0, 0, 3), oscillator("classic", 0, 6, 0, 4, 5),
        oscillator("classic", 0, 7, 0, 6, 2), oscillator("classic", 0, 9, 0, 0, 2),
        wavetable(0, 3, 0), wavetable(1, 3, 1), wavetable(2, 3, 0, harmonic("4th")), wavetable(4, 3, 0, harmonic("6th")),
        wavetable(6, 3, 0, harmonic("8th")), wavetable(8, 3, 7), wavetable(9, 3, 9), wavetable(12, 1, 2),
        wavetable(20, 2, 4), wavetable(25, 2, 10), wavetable(26, 2, 9), wavetable(30, 4, 3), wavetable(34, 2, 11),
        wavetable(35, 2, 12), wavetable(37, 4, 8), wavetable(39, 2, 13), wavetable(44, 0, 4),
        wavetable(46, 0, 2, {{"Synth B", "Unknown Wavetable"}}),
        oscillator("formant", 3, 5, 0, 0, 2, {{"Synth B", "Mapping Formant to Classic Saw"}}),
        supersaw(0, 0, 36), supersaw(3, 1, 78), supersaw(5, 3, 78),
        supersaw(6, 0, 78, {{"Synth B", "Mapping Superwave Strings to Saw"}}), supersaw(7, 2, 36),
        supersaw(9, 5, 0, {{"Synth B", "Unknown Supersaw"}}),
        {"a sample of a single program keeps its hash unasked",
         {{B3::SynthA, P3::Edt_Syn_kOscBank, 1}, {B3::SynthA, P3::Param_Syn_kSmpNameHash_Private, 777}},
         {{B4::SynA, P4::Edt_Syn_kMode, 0}, {B4::SynA, P4::Edt_Syn_kSmpNameHash_Private, 777}}},
        {"an unknown sample in a bundle keeps its hash",
         {{B3::SynthA, P3::Edt_Syn_kOscBank, 1}, {B3::SynthA, P3::Param_Syn_kSmpNameHash_Private, 777}},
         {{B4::SynA, P4::Edt_Syn_kMode, 0}, {B4::SynA, P4::Edt_Syn_kSmpNameHash_Private, 777}},
         {{"Synth A", "Unable to identify sample"}}, 1, true},
    });
}

// Follows one sample through two conversions, with and without the bundle flag, and checks both
// the stored hash and the requests made.
TEST_F(Brallo4Conversion, BundledSamplesAreIdentified)
{
    // Oscillator bank 1 makes the layer play a sample. The sample's hash is looked at on this
    // condition, so both settings are needed.
    SetSource(B3::SynthB, P3::Edt_Syn_kOscBank, 1);
    SetSource(B3::SynthB, P3::Param_Syn_kSmpNameHash_Private, 777);
    // Hash 0 covers the two pianos, which are left at their defaults and are asked about in both
    // runs.
    m_sounds.known = {{0, 0}, {777, 888}};
    EXPECT_EQ(Run(true), 0);
    EXPECT_EQ(Target(B4::SynB, P4::Edt_Syn_kSmpNameHash_Private), 888);
    EXPECT_EQ(Target(B4::SynB, P4::Edt_Syn_kMode), 0);
    // Looking at the last request is enough here: the pianos are asked about before the synths, so
    // the sample comes after them.
    EXPECT_EQ(m_sounds.asked.back(), (std::pair<uint32_t, int> {777, 46}));

    // Without the bundle flag the sound library is asked about pianos only.
    m_sounds.asked.clear();
    // A fresh target is needed, since the first run left 888 in it. If the second run failed to
    // write the hash, the old value would otherwise be taken for its result.
    m_target = CProgramImage(brallo4::kDefinition);
    EXPECT_EQ(Run(false), 0);
    EXPECT_EQ(Target(B4::SynB, P4::Edt_Syn_kSmpNameHash_Private), 777);
    // The exact list proves that the sample was not asked about, which the unchanged hash alone
    // would not: an unidentified sample keeps its hash too.
    EXPECT_EQ(m_sounds.asked, (std::vector<std::pair<uint32_t, int>> {{0, 46}, {0, 46}}));
}

// The source holds two presets for each organ and the target takes one of them, chosen by the
// preset focus. The drawbars and the vibrato and percussion switches of that preset go to separate
// buffers.
TEST_F(Brallo4Cases, Organ)
{
    // Focus 2 takes the first preset and focus 3 the second, for each organ by itself: organ B
    // keeps its first preset, drawbar 4, while organ A takes its second. The source has a single
    // vibrato type, the target one for each of models 0, 1 and 2. The type is written for the
    // models in use, and the others keep their defaults, 5, 2 and 1. Model 4 writes none of them,
    // so a source type of 4 leaves all three as they were.
    RunCases({
        {"levels, zone, shift and the first preset",
         {{B3::OrganA, P3::Param_Org_kLevel, 99}, {B3::OrganA, P3::Param_Org_kLevel_Pdl, -99},
          {B3::OrganB, P3::Param_Org_kLevel_AT, 12}, {B3::OrganA, P3::Param_Org_kOctaveShift, -1},
          {B3::OrganA, P3::Param_Org_kSustainEnable, 1}, {B3::OrganA, P3::Param_Org_kKbZone, 8},
          {B3::OrganA, P3::Param_Org_kPresetFocus, 2}, {B3::PresetIA, P3::Param_Preset_kDb1, 8},
          {B3::PresetIA, P3::Param_Preset_kDb9, 3}, {B3::PresetIA, P3::Param_Preset_kDb9_Whl, 5},
          {B3::PresetIIA, P3::Param_Preset_kDb1, 2}},
         {{B4::OrgCom, P4::Edt_OrgCom_kLayerLevelOrgA, 99}, {B4::OrgCom, P4::Edt_OrgCom_kLayerLevelOrgA_Pdl, -99},
          {B4::OrgCom, P4::Edt_OrgCom_kLayerLevelOrgB_AT, 12}, {B4::OrgA_buf, P4::Edt_Org_kOctaveShift, -1},
          {B4::OrgA_buf, P4::Edt_Org_kSustainEnable, 1}, {B4::OrgA_buf, P4::Edt_Org_kKbZone, 6},
          {B4::OrgA_drawbar, P4::Edt_Org_Preset_kDb1, 8}, {B4::OrgA_drawbar, P4::Edt_Org_Preset_kDb9, 3},
          {B4::OrgA_drawbar, P4::Edt_Org_Preset_kDb9_Whl, 0}}},
        {"preset focus 3 takes the second preset",
         {{B3::OrganA, P3::Param_Org_kPresetFocus, 3}, {B3::PresetIA, P3::Param_Preset_kDb1, 2},
          {B3::PresetIIA, P3::Param_Preset_kDb1, 8}, {B3::PresetIIA, P3::Param_Preset_kDb5, 7},
          {B3::PresetIIA, P3::Param_Preset_kVibratoEnable, 1}, {B3::PresetIIA, P3::Param_Preset_kB3PercEnable, 1},
          {B3::PresetIIA, P3::Param_Preset_kB3PercHarmonic, 0}, {B3::PresetIIA, P3::Param_Preset_kB3PercSpeed, 0},
          {B3::PresetIIA, P3::Param_Preset_kB3PercLevel, 0}, {B3::PresetIIB, P3::Param_Preset_kDb1, 6},
          {B3::PresetIB, P3::Param_Preset_kDb1, 4}},
         {{B4::OrgA_drawbar, P4::Edt_Org_Preset_kDb1, 8}, {B4::OrgA_drawbar, P4::Edt_Org_Preset_kDb5, 7},
          {B4::OrgA_vibperc, P4::Edt_Org_Preset_kVibratoEnable, 1},
          {B4::OrgA_vibperc, P4::Edt_Org_Preset_kB3PercEnable, 1},
          {B4::OrgA_vibperc, P4::Edt_Org_Preset_kB3PercHarmonic, 0},
          {B4::OrgA_vibperc, P4::Edt_Org_Preset_kB3PercSpeed, 0},
          {B4::OrgA_vibperc, P4::Edt_Org_Preset_kB3PercLevel, 0}, {B4::OrgB_drawbar, P4::Edt_Org_Preset_kDb1, 4}}},
        {"model 2 takes the vibrato as its own type",
         {{B3::OrganA, P3::Param_Org_kModel, 2}, {B3::OrganB, P3::Param_Org_kModel, 3},
          {B3::MultiCommon, P3::Param_Com_kOrgVibratoType, 3}},
         {{B4::OrgA_buf, P4::Edt_Org_kModel, 2}, {B4::OrgCom, P4::Edt_OrgCom_kVibratoTypeFarfisa, 3},
          {B4::OrgCom, P4::Edt_OrgCom_kVibratoTypeB3, 5}, {B4::OrgCom, P4::Edt_OrgCom_kVibratoTypeVox, 2}}},
        {"models 0 and 1 set their own types",
         {{B3::OrganA, P3::Param_Org_kModel, 0}, {B3::OrganB, P3::Param_Org_kModel, 1},
          {B3::MultiCommon, P3::Param_Com_kOrgVibratoType, 1}},
         {{B4::OrgB_buf, P4::Edt_Org_kModel, 1}, {B4::OrgCom, P4::Edt_OrgCom_kVibratoTypeB3, 1},
          {B4::OrgCom, P4::Edt_OrgCom_kVibratoTypeVox, 1}, {B4::OrgCom, P4::Edt_OrgCom_kVibratoTypeFarfisa, 1}}},
        {"model 4 is carried and sets no vibrato",
         {{B3::OrganA, P3::Param_Org_kModel, 4}, {B3::OrganB, P3::Param_Org_kModel, 4},
          {B3::MultiCommon, P3::Param_Com_kOrgVibratoType, 4}},
         {{B4::OrgA_buf, P4::Edt_Org_kModel, 4}, {B4::OrgB_buf, P4::Edt_Org_kModel, 4},
          {B4::OrgCom, P4::Edt_OrgCom_kVibratoTypeB3, 5}, {B4::OrgCom, P4::Edt_OrgCom_kVibratoTypeVox, 2},
          {B4::OrgCom, P4::Edt_OrgCom_kVibratoTypeFarfisa, 1}}},
    });
}

// In the source an effect belongs to a panel and names its section: 0 for organ, 1 for piano, 2
// for synth. In the target each piano and synth layer has its own effects, but both organs share
// one set, so the two panels can compete for it.
TEST_F(Brallo4Cases, Effects)
{
    // When both panels send an effect to the organ, panel A wins and the report says so. Reverb
    // and compressor have no source setting and go to every section of their panel; the organ
    // takes them from a panel where they are on. Reverb amounts shrink to seven eighths, rounded:
    // 100 gives 88, 127 gives 111 and a morph of -100 gives -88. Type numbers are remapped, such
    // as Mod 2 type 3 to 7. A rotor on a piano or synth becomes amplifier type 7 there, while the
    // organ has a rotor switch of its own.
    RunCases({
        {"Mod 1 on the organ in both panels: panel A's",
         {{B3::EffectsA, P3::Param_Effects_kFx1Enable, 1}, {B3::EffectsA, P3::Param_Effects_kFx1Src, 0},
          {B3::EffectsA, P3::Param_Effects_kFx1Type, 1}, {B3::EffectsA, P3::Param_Effects_kFx1Amt_AT, -12},
          {B3::EffectsB, P3::Param_Effects_kFx1Enable, 1}, {B3::EffectsB, P3::Param_Effects_kFx1Src, 0},
          {B3::EffectsB, P3::Param_Effects_kFx1Type, 3}, {B3::EffectsB, P3::Param_Effects_kFx1Amt_AT, 30}},
         {{B4::OrgFx, P4::Edt_Effects_kFx1Enable, 1}, {B4::OrgFx, P4::Edt_Effects_kFx1Type, 2},
          {B4::OrgFx, P4::Edt_Effects_kFx1Amt_AT, -12}},
         {{"Effects", "Applying Mod 1 from Organ A"}}, 1},
        {"delay on piano A and on the organ from panel B",
         {{B3::EffectsA, P3::Param_Effects_kDlyEnable, 1}, {B3::EffectsA, P3::Param_Effects_kDlySrc, 1},
          {B3::EffectsA, P3::Param_Effects_kDlyMix, 50}, {B3::EffectsA, P3::Param_Effects_kDlyFeedback, 90},
          {B3::EffectsA, P3::Param_Effects_kDlyRateClkDiv_Whl, -300},
          {B3::EffectsB, P3::Param_Effects_kDlyEnable, 1}, {B3::EffectsB, P3::Param_Effects_kDlySrc, 0},
          {B3::EffectsB, P3::Param_Effects_kDlyMix, 70}, {B3::EffectsB, P3::Param_Effects_kDlyPingPong, 1},
          {B3::EffectsB, P3::Param_Effects_kDlyMode, 1}},
         {{B4::PnoA_fx, P4::Edt_Effects_kDlyEnable, 1}, {B4::PnoA_fx, P4::Edt_Effects_kDlyMix, 50},
          {B4::PnoA_fx, P4::Edt_Effects_kDlyFbkAmt, 90}, {B4::PnoA_fx, P4::Edt_Effects_kDlyRateClkDiv_Whl, -300},
          {B4::OrgFx, P4::Edt_Effects_kDlyEnable, 1}, {B4::OrgFx, P4::Edt_Effects_kDlyMix, 70},
          {B4::OrgFx, P4::Edt_Effects_kDlyFbkPingPong, 1}, {B4::OrgFx, P4::Edt_Effects_kDlyMode, 1}}},
        {"Mod 2 and amp on the synths",
         {{B3::EffectsA, P3::Param_Effects_kFx2Enable, 1}, {B3::EffectsA, P3::Param_Effects_kFx2Src, 2},
          {B3::EffectsA, P3::Param_Effects_kFx2Type, 3}, {B3::EffectsA, P3::Param_Effects_kFx2Rate, 17},
          {B3::EffectsB, P3::Param_Effects_kAmpEnable, 1}, {B3::EffectsB, P3::Param_Effects_kAmpSrc, 2},
          {B3::EffectsB, P3::Param_Effects_kAmpType, 4}, {B3::EffectsB, P3::Param_Effects_kAmpTreble, -60},
          {B3::EffectsB, P3::Param_Effects_kAmpDrive_Pdl, 44}},
         {{B4::SynA_fx, P4::Edt_Effects_kFx2Enable, 1}, {B4::SynA_fx, P4::Edt_Effects_kFx2Type, 7},
          {B4::SynA_fx, P4::Edt_Effects_kFx2Rate, 17}, {B4::SynB_fx, P4::Edt_Effects_kAmpEnable, 1},
          {B4::SynB_fx, P4::Edt_Effects_kAmpTypeNew, 8}, {B4::SynB_fx, P4::Edt_Effects_kAmpTreble, -60},
          {B4::SynB_fx, P4::Edt_Effects_kAmpDrive_Pdl, 44}}},
        {"reverb off in both panels: the organ keeps its default",
         {{B3::EffectsA, P3::Param_Effects_kRvbType, 5}, {B3::EffectsA, P3::Param_Effects_kRvbAmt, 100},
          {B3::EffectsB, P3::Param_Effects_kRvbAmt, 127}, {B3::EffectsB, P3::Param_Effects_kRvbBright, 1}},
         {{B4::OrgFx, P4::Edt_Effects_kRvbEnable, 0}, {B4::OrgFx, P4::Edt_Effects_kRvbAmt, 38},
          {B4::OrgFx, P4::Edt_Effects_kRvbType, 6}, {B4::PnoA_fx, P4::Edt_Effects_kRvbType, 8},
          {B4::PnoA_fx, P4::Edt_Effects_kRvbAmt, 88}, {B4::SynA_fx, P4::Edt_Effects_kRvbAmt, 88},
          {B4::PnoB_fx, P4::Edt_Effects_kRvbAmt, 111}, {B4::SynB_fx, P4::Edt_Effects_kRvbColor, 2},
          {B4::PnoA_fx, P4::Edt_Effects_kRvbColor, 0}, {B4::SynB_fx, P4::Edt_Effects_kRvbEnable, 0}}},
        {"reverb and compressor of panel B on the organ",
         {{B3::EffectsB, P3::Param_Effects_kRvbEnable, 1}, {B3::EffectsB, P3::Param_Effects_kRvbType, 2},
          {B3::EffectsB, P3::Param_Effects_kRvbAmt_Whl, -100}, {B3::EffectsB, P3::Param_Effects_kCmpEnable, 1},
          {B3::EffectsB, P3::Param_Effects_kCmpAmt, 9}, {B3::EffectsB, P3::Param_Effects_kCmpResponse, 1}},
         {{B4::OrgFx, P4::Edt_Effects_kRvbEnable, 1}, {B4::OrgFx, P4::Edt_Effects_kRvbType, 6},
          {B4::OrgFx, P4::Edt_Effects_kRvbAmt_Whl, -88}, {B4::OrgFx, P4::Edt_Effects_kCmpEnable, 1},
          {B4::OrgFx, P4::Edt_Effects_kCmpAmt, 9}, {B4::OrgFx, P4::Edt_Effects_kCmpResponse, 1},
          {B4::PnoB_fx, P4::Edt_Effects_kCmpEnable, 1}, {B4::PnoA_fx, P4::Edt_Effects_kCmpEnable, 0}}},
        {"rotor on synth A and on the organ from panel B",
         {{B3::EffectsA, P3::Param_Effects_kLeslieEnable, 1}, {B3::EffectsA, P3::Param_Effects_kLeslieSrc, 2},
          {B3::EffectsB, P3::Param_Effects_kLeslieEnable, 1}, {B3::EffectsB, P3::Param_Effects_kLeslieSrc, 0}},
         {{B4::OrgCom, P4::Edt_OrgCom_kEffectsLeslieEnable, 1}, {B4::SynA_fx, P4::Edt_Effects_kAmpEnable, 1},
          {B4::SynA_fx, P4::Edt_Effects_kAmpTypeNew, 7}, {B4::PnoA_fx, P4::Edt_Effects_kAmpEnable, 0}},
         {{"Effects", "Enabling rotor on Organ A"}}, 1},
        {"rotor on piano B only: the organ's is off",
         {{B3::EffectsB, P3::Param_Effects_kLeslieEnable, 1}, {B3::EffectsB, P3::Param_Effects_kLeslieSrc, 1}},
         {{B4::OrgCom, P4::Edt_OrgCom_kEffectsLeslieEnable, 0}, {B4::PnoB_fx, P4::Edt_Effects_kAmpEnable, 1},
          {B4::PnoB_fx, P4::Edt_Effects_kAmpTypeNew, 7}}},
        {"the section modes are set to layers",
         {},
         {{B4::SynCom, P4::Edt_SynCom_kEffectsSectionModeSyn_private, 0},
          {B4::PnoCom, P4::Edt_PnoCom_kEffectsSectionModePno_private, 0}}},
    });
}

// The header is rebuilt from the target's own header, with bank, location and category taken from
// the source. The test also fixes the order of the report's sections.
TEST_F(Brallo4Conversion, HeaderBankAndFormatNumber)
{
    // Banks below 6 are raised to 6 and higher ones are kept: 0 and 2 become 6, 6 stays, and 9
    // stays 9.
    struct SCase {
        uint16_t bank;
        uint16_t expected;
    } cases[] = {{0, 6}, {2, 6}, {6, 6}, {9, 9}};
    // Source, target and report are made new in each round. The report collects its sections, so a
    // reused one could not be compared with the fixed list below.
    for (const SCase& c : cases) {
        m_source = CProgramImage(brallo3::kDefinition);
        m_target = CProgramImage(brallo4::kDefinition);
        m_report = SReportEntry("Program");
        SBINHeader header = m_source.GetHeader();
        header.bank = c.bank;
        header.location = 33;
        header.category = 0x10002;
        m_source.SetHeader(header);
        // Needed for the result 0 that is asserted next, since unidentified pianos would raise it
        // to 1.
        KnowThePianos();
        ASSERT_EQ(Run(), 0);
        // Starting from the target's standard header means that every field except the three set
        // here must match it, so a source field carried over by mistake is found.
        SBINHeader expected = brallo4::kHeader;
        expected.bank = c.expected;
        expected.location = 33;
        expected.category = 0x10002;
        EXPECT_EQ(m_target.GetHeader(), expected) << c.bank;
        EXPECT_EQ(m_target.GetFormatNumber(), 313);
        std::vector<std::string> sections;
        for (const auto& s : m_report.sections)
            sections.push_back(s.name);
        // The list is in the order in which the sections stand in the report. It holds Synth C,
        // although the source has two synths, and it ends with Global.
        EXPECT_EQ(sections, (std::vector<std::string> {"Organ A", "Organ B", "Piano A", "Piano B", "Synth A", "Synth B",
                                                       "Synth C", "Effects", "Global"}));
    }
}

// A value no converter can convert stops the conversion where it is met: the later converters
// do not run, the report names the value, and the program is failed.
TEST_F(Brallo4Conversion, AConverterThatFailsStopsTheConversion)
{
    // Model 1 and vibrato type 3 are each valid alone, as the organ cases show for other
    // combinations, but type 3 cannot be converted for this model. That makes the organ converter
    // fail with ordinary values.
    SetSource(B3::OrganA, P3::Param_Org_kModel, 1);
    SetSource(B3::MultiCommon, P3::Param_Com_kOrgVibratoType, 3);
    // Touch 3 would become 2 if the piano converter ran, so the check on this parameter below can
    // tell a skipped converter from one that ran.
    SetSource(B3::PianoA, P3::Param_Pno_kKbdTouch, 3);
    SetSource(B3::MultiCommon, P3::Param_Com_kTransposeEnable, 1);
    // Kept before the run, because the header must not be changed by a conversion that fails.
    const SBINHeader header = m_target.GetHeader();
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(m_report.severity, 2);
    EXPECT_EQ(Messages("Organ A"),
              (std::vector<std::string> {"Unable to convert MultiCommon - Param_Com_kOrgVibratoType (value 3)\n"}));
    // The target is not rolled back: what was written before the failure stays in it. A caller has
    // to go by the result and not use the target after a 2.
    EXPECT_EQ(Target(B4::MultiCom, P4::Edt_Com_kTransposeEnable), 1); // the multi converter ran
    EXPECT_EQ(Target(B4::PnoA, P4::Edt_Pno_kKbdTouch), Default(B4::PnoA, P4::Edt_Pno_kKbdTouch));
    EXPECT_EQ(m_target.GetHeader(), header);
    EXPECT_TRUE(m_sounds.asked.empty()); // the piano converter never ran
}

// Covers two failures that no single parameter causes: a program that cannot be read, and an
// exception from the sound library. Both must end as severity 2 with a message under Global.
TEST_F(Brallo4Conversion, FailuresOutsideTheConvertersAreReported)
{
    // A program of no Brallo 3 layout.
    m_source.SetFormatNumber(513);
    // The format number is checked before any converter runs, so the layout of the program,
    // otherwise a valid one, does not help it.
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(Messages("Global"), (std::vector<std::string> {"Unable to read the program as a Brallo 3 program"}));

    // A sound library that throws.
    struct CBrokenSounds : ISoundIdentifier {
        // Throws on the first request, which comes from the piano converter. The exception must
        // not leave ConvertProgram; its text is added to the message instead.
        int IdentifySound(uint32_t&, uint32_t, int, std::string&) override { throw std::runtime_error("offline"); }
    } broken;
    // The source still has the rejected format number and the report the first failure. Without
    // new ones the run would stop early, and the old message would be found again.
    m_source = CProgramImage(brallo3::kDefinition);
    m_report = SReportEntry("Program");
    // Called directly rather than through Run, so that the throwing library can be passed in place
    // of the fixture's own.
    EXPECT_EQ(brallo4::ConvertProgram(m_target, m_source, m_report, false, broken), 2);
    EXPECT_EQ(m_report.severity, 2);
    EXPECT_EQ(Messages("Global"), (std::vector<std::string> {"Unable to convert the piano settings: offline"}));
}

// A program in an older layout is first brought to the current Brallo 3 layout and then converted
// as usual, so its values must end where those of a current program would.
TEST_F(Brallo4Conversion, OlderLayoutProgramsAreUpgradedFirst)
{
    // The parameters are set by the older layout's own enumeration, because its numbers belong to
    // that layout. Each call is asserted, as a value that was not stored would make the later
    // checks meaningless.
    CProgramImage old(brallo3::kDefinitionType2);
    old.SetFormatNumber(203);
    ASSERT_TRUE(old.SetParam(int(B3::EffectsA), int(brallo3::EParamType2::Param_Effects_kRvbAmt), 100));
    ASSERT_TRUE(old.SetParam(int(B3::EffectsA), int(brallo3::EParamType2::Param_Effects_kDlyRateClkDiv), 100));
    // Source 2 sends the delay to the synth, which is why its rate is looked for on synth A below.
    // The delay is never switched on, so its settings are carried over even when it is off.
    ASSERT_TRUE(old.SetParam(int(B3::EffectsA), int(brallo3::EParamType2::Param_Effects_kDlySrc), 2));
    m_source = old;
    // Both pianos have hash 0 here, so one entry is enough to keep the result at 0.
    m_sounds.known[0] = 0;
    EXPECT_EQ(Run(), 0);
    // An amount of 100 gives 88, the same as for a program in the current layout.
    EXPECT_EQ(Target(B4::PnoA_fx, P4::Edt_Effects_kRvbAmt), 88);
    // The rate shows that the upgrade does convert: 100 in the older layout ends as 12900, while
    // the conversion of a current program leaves the rate as it is.
    EXPECT_EQ(Target(B4::SynA_fx, P4::Edt_Effects_kDlyRateClkDiv), 12900);
}

// Values a stored program can hold in a field's bits though they lie outside its range fail
// the conversion, which names them.
TEST_F(Brallo4Conversion, ValuesOutsideTheSourceRangeAreNamed)
{
    // One value for each of three converters, so that the failure is seen in different sections.
    // The message names the source buffer, the parameter and the value, and ends with a line break
    // that is part of the comparison.
    struct SCase {
        B3 buffer;
        P3 param;
        int value;
        std::string section;
        std::string message;
    } cases[] = {
        {B3::PianoA, P3::Param_Pno_kKbZone, 15, "Piano A", "Unable to convert PianoA - Param_Pno_kKbZone (value 15)\n"},
        {B3::SynthB, P3::Param_Syn_kVoiceMode, 3, "Synth B", "Unable to convert SynthB - Param_Syn_kVoiceMode (value 3)\n"},
        {B3::EffectsB, P3::Param_Effects_kDlySrc, 3, "Effects",
         "Unable to convert EffectsB - Param_Effects_kDlySrc (value 3)\n"},
    };
    // The objects are renewed in each round, so a message or an invalid value from one case cannot
    // reach the next.
    for (const SCase& c : cases) {
        m_source = CProgramImage(brallo3::kDefinition);
        m_target = CProgramImage(brallo4::kDefinition);
        m_report = SReportEntry("Program");
        // Widened for a moment, so that the value reaches the field's bits.
        SParamDescriptor& descriptor = GetDescriptor(m_source.GetBufferLayout(int(c.buffer)), int(c.param));
        // The limit is saved because the descriptor is changed in place through a reference. It is
        // put back before the run, so the conversion meets a value above the declared maximum.
        const int32_t max = descriptor.maxValue;
        descriptor.maxValue = c.value;
        SetSource(c.buffer, c.param, c.value);
        descriptor.maxValue = max;
        // The synth and effects cases fail after the pianos are converted, so the pianos have to
        // be known. The section under test then holds the one message expected.
        KnowThePianos();

        EXPECT_EQ(Run(), 2) << c.message;
        EXPECT_EQ(m_report.severity, 2) << c.message;
        EXPECT_EQ(Messages(c.section), std::vector<std::string> {c.message});
    }
}

// The Lunder 5 to Lunder 6 conversion, on programs built from the layouts: defaults plus the
// values under test.
#include <gtest/gtest.h>

#include <algorithm>

#include "programconverter/definitions/lunder5.h"
#include "programconverter/lunder5tolunder6/lunder5tolunder6converter.h"
#include "programconverter/lunder5tolunder6/synthconverter.h"
#include "tests/programconverter/lunder6fixture.h"

using namespace programConverter;
using namespace Sorvel::Test;

namespace {

using B5 = lunder5::EBuffer;
using P5 = lunder5::EParam;
// Each case starts from envelopes that convert without a message: a stored 0 has no release
// of its own.
class Lunder5Cases : public Lunder6Conversion<B5, P5, &lunder5::kDefinition, &lunder5ToLunder6::ConvertProgram> {
protected:
    // The two envelopes are set before a case's own values, so a case that names an envelope
    // overrides this one. Without the -1, each case would pick up the minor issue that a stored 0
    // causes, and its expected result of no messages would fail.
    void Prepare() override
    {
        SetSource(B5::SynthA, P5::Edt_Syn_kAmpEnvDcyRls, -1);
        SetSource(B5::SynthB, P5::Edt_Syn_kAmpEnvDcyRls, -1);
    }
};

// The order is piano A, piano B, synth A, synth B. The effect selectors do not index this array: 0
// and 1 are the pianos, 3 and 4 the synths, 2 and 5 the pairs, and 6 all four.
constexpr B6 kLayers[] = {B6::PnoFxA, B6::PnoFxB, B6::SynFxA, B6::SynFxB};

} // namespace

TEST_F(Lunder5Cases, Multi)
{
    // Positions move up by one, so 0 becomes 1 and 7 becomes 8.
    const auto split = [](int position, int expected) {
        return SCase {"split position " + std::to_string(position),
                      {{B5::MultiCom, P5::Edt_Com_kSplPos, position}},
                      {{B6::MultiCom, P6::Edt_Com_kSplitPosition, expected}}};
    };
    // A case lists its name, the source values to set and the target values to expect; messages
    // and a result code follow when the conversion should report something. The transposition is
    // switched on with -3 in the source, yet the target is expected to stay at 0 and 1, so copying
    // it would be noticed. Split mode 1 turns the split on, while 2 leaves it off.
    RunCases({
        {"layers, split and focus; transposition is not carried",
         {{B5::MultiCom, P5::Edt_Com_kSlotPnoEnable, 3}, {B5::MultiCom, P5::Edt_Com_kSlotPnoFocus, 1},
          {B5::MultiCom, P5::Edt_Com_kSlotSynEnable, 2}, {B5::MultiCom, P5::Edt_Com_kSlotSynFocus, 1},
          {B5::MultiCom, P5::Edt_Com_kSplWidth, 2}, {B5::MultiCom, P5::Edt_Com_kSplMode, 1},
          {B5::MultiCom, P5::Edt_Com_kTransposeEnable, 1}, {B5::MultiCom, P5::Edt_Com_kTransposeValue, -3}},
         {{B6::PnoCom, P6::Edt_PnoCom_kLayerEnable_private, 3}, {B6::PnoCom, P6::Edt_PnoCom_kLayerFocus_private, 1},
          {B6::SynCom, P6::Edt_SynCom_kLayerEnable_private, 2}, {B6::SynCom, P6::Edt_SynCom_kLayerFocus_private, 1},
          {B6::MultiCom, P6::Edt_Com_kSplitWidth, 2}, {B6::MultiCom, P6::Edt_Com_kSplitEnable, 1},
          {B6::MultiCom, P6::Edt_Com_kTransposeEnable, 0}, {B6::MultiCom, P6::Edt_Com_kTransposeValue, 1}}},
        {"split modes other than 1 are no split", {{B5::MultiCom, P5::Edt_Com_kSplMode, 2}},
         {{B6::MultiCom, P6::Edt_Com_kSplitEnable, 0}}},
        split(0, 1),
        split(6, 7),
        split(7, 8),
    });
}

TEST_F(Lunder5Cases, Piano)
{
    // One case checks the zone on piano A and on synth B together, as both sections use the same
    // mapping. Zone 1 becomes 2, while 2 and 3 both become 1, so the source zone cannot be
    // recovered from the target.
    const auto zone = [](int zone, int expected) {
        return SCase {"zone " + std::to_string(zone),
                      {{B5::PianoA, P5::Edt_Pno_kKbZone, zone}, {B5::SynthB, P5::Edt_Syn_kKbZone, zone}},
                      {{B6::PnoA, P6::Edt_Pno_kKbdZone, expected}, {B6::SynB, P6::Edt_Syn_kKbdZone, expected}}};
    };
    // Piano A gets a distinct value for nearly every setting, including a negative octave shift
    // and hash that would expose a lost sign. Piano B differs in level and timbre, which shows a
    // converter that reads or writes the wrong layer.
    RunCases({
        {"both layers",
         {{B5::PianoA, P5::Edt_Pno_kLevel, 90}, {B5::PianoA, P5::Edt_Pno_kOctaveShift, -6},
          {B5::PianoA, P5::Edt_Pno_kBank, 5}, {B5::PianoA, P5::Edt_Pno_kEntry, 19},
          {B5::PianoA, P5::Edt_Pno_kVariation, 2}, {B5::PianoA, P5::Edt_Pno_kNameHash_Private, -77},
          {B5::PianoA, P5::Edt_Pno_kSustainEnable, 0}, {B5::PianoA, P5::Edt_Pno_kControlEnable, 1},
          {B5::PianoA, P5::Edt_Pno_kAcoustic, 3}, {B5::PianoA, P5::Edt_Pno_kKbdTouch, 2},
          {B5::PianoA, P5::Edt_Pno_kPedalNoise, 1}, {B5::PianoA, P5::Edt_Pno_kDynComp_revB, 3},
          {B5::PianoA, P5::Edt_Pno_kTimbre, 7}, {B5::PianoB, P5::Edt_Pno_kLevel, 4},
          {B5::PianoB, P5::Edt_Pno_kTimbre, 3}},
         {{B6::PnoA, P6::Edt_Pno_kLayerLevel, 90}, {B6::PnoA, P6::Edt_Pno_kOctaveShift, -6},
          {B6::PnoA, P6::Edt_Pno_kBank, 5}, {B6::PnoA, P6::Edt_Pno_kEntry, 19},
          {B6::PnoA, P6::Edt_Pno_kVariation, 2}, {B6::PnoA, P6::Edt_Pno_kNameHash_Private, -77},
          {B6::PnoA, P6::Edt_Pno_kSustainPedalEnable, 0}, {B6::PnoA, P6::Edt_Pno_kVolumePedalEnable, 1},
          {B6::PnoA, P6::Edt_Pno_kAcoustic, 3}, {B6::PnoA, P6::Edt_Pno_kKbdTouch, 2},
          {B6::PnoA, P6::Edt_Pno_kPedalNoise, 1}, {B6::PnoA, P6::Edt_Pno_kDynComp, 3},
          {B6::PnoA, P6::Edt_Pno_kEq, 7}, {B6::PnoB, P6::Edt_Pno_kLayerLevel, 4}, {B6::PnoB, P6::Edt_Pno_kEq, 3}}},
        zone(0, 0),
        zone(1, 2),
        zone(2, 1),
        zone(3, 1),
    });
}

TEST_F(Lunder5Cases, Synth)
{
    // The expected rates equal 127 * rate / 60 rounded down: 30 gives 63.5 and so 63, and 1 gives
    // 2.1 and so 2. The delays follow no such scale: 0, 1, 2 and 3 become 7, 15, 1 and 1.
    const auto vibrato = [](int rate, int delay, int expectedRate, int expectedDelay) {
        return SCase {"vibrato rate " + std::to_string(rate) + " delay " + std::to_string(delay),
                      {{B5::SynthA, P5::Edt_Syn_kVibratoRate, rate}, {B5::SynthA, P5::Edt_Syn_kVibratoDly, delay}},
                      {{B6::SynA, P6::Edt_Syn_kVibRate, expectedRate}, {B6::SynA, P6::Edt_Syn_kVibDly, expectedDelay}}};
    };
    // Several settings change their names on the way, such as the attack, the vibrato source and
    // the voice mode, but keep their values. Synth B has just its level set, to tell the two
    // layers apart.
    RunCases({
        {"both layers",
         {{B5::SynthA, P5::Edt_Syn_kLevel, 70}, {B5::SynthA, P5::Edt_Syn_kOctaveShift, 3},
          {B5::SynthA, P5::Edt_Syn_kSustainEnable, 0}, {B5::SynthA, P5::Edt_Syn_kControlEnable, 1},
          {B5::SynthA, P5::Edt_Syn_kAmpEnvAtc, 120}, {B5::SynthA, P5::Edt_Syn_kDynamics, 2},
          {B5::SynthA, P5::Edt_Syn_kUnison, 3}, {B5::SynthA, P5::Edt_Syn_kVibratoAmt, 50},
          {B5::SynthA, P5::Edt_Syn_kVibratoSrc, 2}, {B5::SynthA, P5::Edt_Syn_kVoiceMode_revB, 2},
          {B5::SynthA, P5::Edt_Syn_kGlideRate_revB, 3}, {B5::SynthA, P5::Edt_Syn_kSmpNameHash_Private, 2024},
          {B5::SynthB, P5::Edt_Syn_kLevel, 8}},
         {{B6::SynA, P6::Edt_Syn_kLayerLevel, 70}, {B6::SynA, P6::Edt_Syn_kOctaveShift, 3},
          {B6::SynA, P6::Edt_Syn_kSustainPedalEnable, 0}, {B6::SynA, P6::Edt_Syn_kVolumePedalEnable, 1},
          {B6::SynA, P6::Edt_Syn_kAmpEnvAtk, 120}, {B6::SynA, P6::Edt_Syn_kDynamics, 2},
          {B6::SynA, P6::Edt_Syn_kOscUnison, 3}, {B6::SynA, P6::Edt_Syn_kVibAmt, 50},
          {B6::SynA, P6::Edt_Syn_kVibMode, 2}, {B6::SynA, P6::Edt_Syn_kVoiceMode, 2},
          {B6::SynA, P6::Edt_Syn_kGlideRate, 3}, {B6::SynA, P6::Edt_Syn_kSmpNameHash_Private, 2024},
          {B6::SynB, P6::Edt_Syn_kLayerLevel, 8}}},
        vibrato(60, 0, 127, 7),
        vibrato(30, 1, 63, 15),
        vibrato(0, 2, 0, 1),
        vibrato(1, 3, 2, 1),
    });
}

// The release settings take the Lunder 6 release from a table of their own; the decay
// settings are as for the Ostra 2.
TEST_F(Lunder5Cases, Envelope)
{
    // The same setting goes into both synth layers and must give the same pair in each. A positive
    // value keeps the decay at 127 and chooses the release. A negative one lowers the decay: -30
    // gives 63 and -1 gives 124, which is 127 * (60 + value) / 60 rounded down.
    const auto envelope = [](int value, int decay, int release) {
        return SCase {"envelope " + std::to_string(value),
                      {{B5::SynthA, P5::Edt_Syn_kAmpEnvDcyRls, value}, {B5::SynthB, P5::Edt_Syn_kAmpEnvDcyRls, value}},
                      {{B6::SynA, P6::Edt_Syn_kAmpEnvDecay, decay}, {B6::SynA, P6::Edt_Syn_kAmpEnvRelease, release},
                       {B6::SynB, P6::Edt_Syn_kAmpEnvDecay, decay}, {B6::SynB, P6::Edt_Syn_kAmpEnvRelease, release}}};
    };
    // Settings beyond 60 in either direction cannot be mapped. Synth B alone gets the bad value,
    // so exactly one message is expected, under that layer's name, and the result is 2. No target
    // values are listed, since the program has failed.
    const auto unmapped = [](int value) {
        return SCase {"stored envelope " + std::to_string(value),
                      {{B5::SynthB, P5::Edt_Syn_kAmpEnvDcyRls, value}},
                      {},
                      {"Synth B: Delay time calculation out of range"},
                      2};
    };
    // Settings 39 and 40 share the release 80, which makes the table flat in places. For the
    // stored 0 the result is 1, a minor issue: the decay is 127 and the release 59, the same
    // release as for -1. Synth A holds a 5 in that case to show that the message belongs to synth
    // B alone.
    RunCases({
        envelope(30, 127, 67),
        envelope(-30, 63, 50),
        envelope(-1, 124, 59),
        envelope(1, 127, 5),
        envelope(39, 127, 80),
        envelope(40, 127, 80),
        envelope(41, 127, 81),
        envelope(60, 127, 127),
        {"envelope 0 has no release of its own",
         {{B5::SynthA, P5::Edt_Syn_kAmpEnvDcyRls, 5}, {B5::SynthB, P5::Edt_Syn_kAmpEnvDcyRls, 0}},
         {{B6::SynB, P6::Edt_Syn_kAmpEnvDecay, 127}, {B6::SynB, P6::Edt_Syn_kAmpEnvRelease, 59}},
         {"Synth B: Unable to map envelope release"},
         1},
        unmapped(61),
        unmapped(63),
        unmapped(-61),
        unmapped(-64),
    });
}

TEST(Lunder5Release, RisesWithTheSetting)
{
    // The loop starts at 2 because each step also looks at value - 1, and 0 has no release of its
    // own. The comparison allows equal neighbours, as 39 and 40 both give 80.
    for (int value = 2; value <= 60; ++value)
        EXPECT_LE(lunder5ToLunder6::CSynthConverter::ReleaseSetting(value - 1),
                  lunder5ToLunder6::CSynthConverter::ReleaseSetting(value))
            << value;
}

TEST_F(Lunder5Cases, EffectRouting)
{
    // Delay values that show where the delay went.
    const std::vector<SCase::SSource> delay = {{B5::Effects, P5::Edt_Effects_kDlyEnable, 1},
                                               {B5::Effects, P5::Edt_Effects_kDlyMix, 99}};
    // All four layers are checked for every selector, including those that should receive nothing.
    // A layer in the list must show the mix 99 and an enabled delay, and a layer outside it the
    // target's defaults, 64 and 0. That catches a delay that is copied too widely as well as one
    // that is lost.
    const auto delayIn = [&](int source, std::vector<B6> layers, int global) {
        SCase c {"delay source " + std::to_string(source), delay, {}};
        c.source.push_back({B5::Effects, P5::Edt_Effects_kDlySrc, source});
        for (B6 layer : kLayers) {
            const bool in = std::find(layers.begin(), layers.end(), layer) != layers.end();
            c.target.push_back({layer, P6::Edt_Effects_kDlyMix, in ? 99 : 64});
            c.target.push_back({layer, P6::Edt_Effects_kDlyEnable, in ? 1 : 0});
        }
        // The global flag is expected for selector 6 alone. Both layers of one section, selector 2
        // or 5, are not enough to set it.
        c.target.push_back({B6::MultiCom, P6::Edt_Com_kEffectsDlyGlobal, global});
        return c;
    };
    // The section mode is 0 when a layer has an effect of its own and 1 otherwise. An effect
    // counts as a layer's own if it is enabled and its selector names a single layer: Mod 1 on
    // piano A switches the piano section, while an amplifier on both synth layers or a disabled
    // equalizer on one does not. The reverb, enabled in the second case, leaves the synth section
    // at 1.
    RunCases({
        delayIn(0, {B6::PnoFxA}, 0),
        delayIn(1, {B6::PnoFxB}, 0),
        delayIn(2, {B6::PnoFxA, B6::PnoFxB}, 0),
        delayIn(3, {B6::SynFxA}, 0),
        delayIn(4, {B6::SynFxB}, 0),
        delayIn(5, {B6::SynFxA, B6::SynFxB}, 0),
        delayIn(6, {B6::PnoFxA, B6::PnoFxB, B6::SynFxA, B6::SynFxB}, 1),
        {"nothing enabled: both sections take the section's effects", {},
         {{B6::PnoCom, P6::Edt_PnoCom_kEffectsSectionModePno_private, 1},
          {B6::SynCom, P6::Edt_SynCom_kEffectsSectionModeSyn_private, 1}}},
        {"an enabled Mod 1 of piano A: the piano section keeps its layers' effects",
         {{B5::Effects, P5::Edt_Effects_kFx1Src, 0}, {B5::Effects, P5::Edt_Effects_kFx1Enable, 1},
          {B5::Effects, P5::Edt_Effects_kRvbEnable, 1}},
         {{B6::PnoCom, P6::Edt_PnoCom_kEffectsSectionModePno_private, 0},
          {B6::SynCom, P6::Edt_SynCom_kEffectsSectionModeSyn_private, 1},
          {B6::PnoFxA, P6::Edt_Effects_kFx1Enable, 1}, {B6::PnoFxB, P6::Edt_Effects_kFx1Enable, 0}}},
        {"an enabled effect of both synth layers is no layer's own",
         {{B5::Effects, P5::Edt_Effects_kSpkSrc, 5}, {B5::Effects, P5::Edt_Effects_kSpkEnable, 1}},
         {{B6::PnoCom, P6::Edt_PnoCom_kEffectsSectionModePno_private, 1},
          {B6::SynCom, P6::Edt_SynCom_kEffectsSectionModeSyn_private, 1},
          {B6::SynFxA, P6::Edt_Effects_kAmpEnable, 1}, {B6::SynFxB, P6::Edt_Effects_kAmpEnable, 1}}},
        {"a disabled effect of one layer is no layer's own either",
         {{B5::Effects, P5::Edt_Effects_kEqlSrc, 4}, {B5::Effects, P5::Edt_Effects_kEqlEnable, 0}},
         {{B6::SynCom, P6::Edt_SynCom_kEffectsSectionModeSyn_private, 1}}},
    });
}

TEST_F(Lunder5Cases, EffectValues)
{
    // No selector is set, so Mod 1 goes to piano A by default. Several old types fold into one new
    // type and survive as its amount: types 0, 1 and 2 all become type 0 with 64, 96 and 127.
    // Types 4 and 5 cannot be told apart afterwards, as both give type 1 with 127.
    const auto mod1 = [](int type, int expectedType, int expectedAmount) {
        return SCase {"Mod 1 type " + std::to_string(type),
                      {{B5::Effects, P5::Edt_Effects_kFx1Type, type}, {B5::Effects, P5::Edt_Effects_kFx1Rate, 11},
                       {B5::Effects, P5::Edt_Effects_kFx1PedCtrl, 1}},
                      {{B6::PnoFxA, P6::Edt_Effects_kFx1Type, expectedType},
                       {B6::PnoFxA, P6::Edt_Effects_kFx1Amt, expectedAmount},
                       {B6::PnoFxA, P6::Edt_Effects_kFx1Rate, 11}, {B6::PnoFxA, P6::Edt_Effects_kFx1PedalEnable, 1}}};
    };
    // Selector 3 sends Mod 2 to synth A. The deep switch has no field in the target and lowers the
    // amount instead: type 3 drops from 64 to 32 and type 4 from 127 to 96. Type 4 itself becomes
    // type 3. The mono flag is expected for types 0, 2 and 5, but not for 3 and 4.
    const auto mod2 = [](int type, int deep, int expectedType, int amount, int mono) {
        return SCase {"Mod 2 type " + std::to_string(type) + " deep " + std::to_string(deep),
                      {{B5::Effects, P5::Edt_Effects_kFx2Src, 3}, {B5::Effects, P5::Edt_Effects_kFx2Type, type},
                       {B5::Effects, P5::Edt_Effects_kFx2Deep, deep}, {B5::Effects, P5::Edt_Effects_kFx2Rate, 99},
                       {B5::Effects, P5::Edt_Effects_kFx2Enable, 1}},
                      {{B6::SynFxA, P6::Edt_Effects_kFx2Type, expectedType},
                       {B6::SynFxA, P6::Edt_Effects_kFx2Amt, amount}, {B6::SynFxA, P6::Edt_Effects_kFx2Mono, mono},
                       {B6::SynFxA, P6::Edt_Effects_kFx2Rate, 99}, {B6::SynFxA, P6::Edt_Effects_kFx2Enable, 1}}};
    };
    // The four feedback steps become 0, 30, 64 and 108 on the finer scale. The ping-pong switch is
    // no plain copy either, since 1 arrives as 3, while the delay rate passes unchanged.
    const auto feedback = [](int value, int expected) {
        return SCase {"delay feedback " + std::to_string(value),
                      {{B5::Effects, P5::Edt_Effects_kDlyFeedback, value}, {B5::Effects, P5::Edt_Effects_kDlyPingPong, 1},
                       {B5::Effects, P5::Edt_Effects_kDlyRate, 1234}},
                      {{B6::PnoFxA, P6::Edt_Effects_kDlyFeedback, expected},
                       {B6::PnoFxA, P6::Edt_Effects_kDlyPingPong, 3}, {B6::PnoFxA, P6::Edt_Effects_kDlyRate, 1234}}};
    };
    // Selector 1 puts the effect on piano B. The caller passes the expected targets because type 4
    // lands in the compressor fields and the other types in the amplifier fields.
    const auto amp = [](int type, int amount, std::vector<SCase::STarget> target) {
        return SCase {"amp type " + std::to_string(type) + " amount " + std::to_string(amount),
                      {{B5::Effects, P5::Edt_Effects_kSpkSrc, 1}, {B5::Effects, P5::Edt_Effects_kSpkType, type},
                       {B5::Effects, P5::Edt_Effects_kSpkAmt, amount}, {B5::Effects, P5::Edt_Effects_kSpkEnable, 1}},
                      target};
    };
    // Types 0 and 4 move up by one, and 5 and 7 both fall back to 0. The type is stored once for
    // the whole program, in MultiCom.
    const auto reverbType = [](int type, int expected) {
        return SCase {"reverb type " + std::to_string(type),
                      {{B5::Effects, P5::Edt_Effects_kRvbType, type}},
                      {{B6::MultiCom, P6::Edt_Com_kEffectsRvbType, expected}}};
    };
    // Compressor amounts are rescaled, 50 to 65 and 100 to 127, which is not a plain factor of
    // 127/100, while the amplifier drive of 77 is copied. Amplifier types run in reverse, 0 to 3
    // becoming 3 to 0. For Mod 2 type 6 the enable flag arrives but the rate stays at the default
    // 64 and not the stored 99. The reverb amount goes to all four layers, 127 becoming 88, while
    // its switches are stored once.
    RunCases({
        mod1(0, 0, 64), mod1(1, 0, 96), mod1(2, 0, 127), mod1(3, 1, 64), mod1(4, 1, 127), mod1(5, 1, 127),
        mod1(6, 4, 64), mod1(7, 5, 64),
        mod2(0, 0, 0, 60, 1), mod2(2, 1, 2, 40, 1), mod2(5, 0, 5, 60, 1), mod2(3, 0, 3, 64, 0), mod2(3, 1, 3, 32, 0),
        mod2(4, 0, 3, 127, 0), mod2(4, 1, 3, 96, 0),
        {"Mod 2 type 6 is stored but not converted",
         {{B5::Effects, P5::Edt_Effects_kFx2Src, 3}, {B5::Effects, P5::Edt_Effects_kFx2Type, 6},
          {B5::Effects, P5::Edt_Effects_kFx2Enable, 1}, {B5::Effects, P5::Edt_Effects_kFx2Rate, 99}},
         {{B6::SynFxA, P6::Edt_Effects_kFx2Enable, 1}, {B6::SynFxA, P6::Edt_Effects_kFx2Type, 0},
          {B6::SynFxA, P6::Edt_Effects_kFx2Rate, 64}}},
        feedback(0, 0), feedback(1, 30), feedback(2, 64), feedback(3, 108),
        {"equalizer of all four layers",
         {{B5::Effects, P5::Edt_Effects_kEqlSrc, 6}, {B5::Effects, P5::Edt_Effects_kEqlEnable, 1},
          {B5::Effects, P5::Edt_Effects_kEqlTreble, -60}, {B5::Effects, P5::Edt_Effects_kEqlMidGain, 12},
          {B5::Effects, P5::Edt_Effects_kEqlBass, 60}, {B5::Effects, P5::Edt_Effects_kEqlMidFreq, 3}},
         {{B6::MultiCom, P6::Edt_Com_kEffectsEqGlobal, 1}, {B6::SynFxB, P6::Edt_Effects_kEqEnable, 1},
          {B6::SynFxB, P6::Edt_Effects_kEqTreble, -60}, {B6::SynFxB, P6::Edt_Effects_kEqMid, 12},
          {B6::SynFxB, P6::Edt_Effects_kEqBass, 60}, {B6::PnoFxA, P6::Edt_Effects_kEqMidFreq, 3}}},
        amp(4, 100, {{B6::PnoFxB, P6::Edt_Effects_kCmpAmt, 127}, {B6::PnoFxB, P6::Edt_Effects_kCmpEnable, 1},
                     {B6::PnoFxB, P6::Edt_Effects_kAmpEnable, 0}}),
        amp(4, 50, {{B6::PnoFxB, P6::Edt_Effects_kCmpAmt, 65}}),
        amp(0, 77, {{B6::PnoFxB, P6::Edt_Effects_kAmpType, 3}, {B6::PnoFxB, P6::Edt_Effects_kAmpDrive, 77},
                    {B6::PnoFxB, P6::Edt_Effects_kAmpEnable, 1}, {B6::PnoFxB, P6::Edt_Effects_kCmpEnable, 0}}),
        amp(1, 5, {{B6::PnoFxB, P6::Edt_Effects_kAmpType, 2}}),
        amp(2, 5, {{B6::PnoFxB, P6::Edt_Effects_kAmpType, 1}}),
        amp(3, 5, {{B6::PnoFxB, P6::Edt_Effects_kAmpType, 0}}),
        {"reverb",
         {{B5::Effects, P5::Edt_Effects_kRvbEnable, 1}, {B5::Effects, P5::Edt_Effects_kRvbColor, 2},
          {B5::Effects, P5::Edt_Effects_kRvbChorale, 1}, {B5::Effects, P5::Edt_Effects_kRvbAmt, 127}},
         {{B6::MultiCom, P6::Edt_Com_kEffectsRvbEnable, 1}, {B6::MultiCom, P6::Edt_Com_kEffectsRvbColor, 2},
          {B6::MultiCom, P6::Edt_Com_kEffectsRvbChorale, 1}, {B6::PnoFxA, P6::Edt_Effects_kRvbAmt, 88},
          {B6::PnoFxB, P6::Edt_Effects_kRvbAmt, 88}, {B6::SynFxA, P6::Edt_Effects_kRvbAmt, 88},
          {B6::SynFxB, P6::Edt_Effects_kRvbAmt, 88}}},
        reverbType(0, 1), reverbType(4, 5), reverbType(5, 0), reverbType(7, 0),
    });
}

// A selector no layer answers to ends its pass with nothing of it converted, and the program
// fails; the other pass and the reverb still run.
TEST_F(Lunder5Cases, AnIncorrectSourceFailsTheProgram)
{
    // This local type hides the SCase that the other tests hand to RunCases. The test drives Run
    // itself because it also compares the header and the repeated messages.
    struct SCase {
        P5 selector;
        const char* name;
    } cases[] = {{P5::Edt_Effects_kFx1Src, "Mod 1"},
                 {P5::Edt_Effects_kFx2Src, "Mod 2"},
                 {P5::Edt_Effects_kDlySrc, "Delay"},
                 {P5::Edt_Effects_kEqlSrc, "Equalizer"},
                 {P5::Edt_Effects_kSpkSrc, "Amp/Comp"}};
    for (const SCase& c : cases) {
        // Source, target and report must start afresh for each selector; otherwise the 7 left by
        // the previous round would fail this one too.
        Reset();
        SetSource(B5::Effects, P5::Edt_Effects_kDlySrc, 6);
        SetSource(B5::Effects, P5::Edt_Effects_kDlyMix, 99);
        // This has to come after the delay selector is set to 6. When the delay is the effect
        // under test, the 7 must replace that 6, or no error would occur.
        SetSource(B5::Effects, c.selector, 7);
        SetSource(B5::Effects, P5::Edt_Effects_kRvbAmt, 127);
        // The target header is copied before the run, as a failed conversion may not carry over
        // the source's place or stamp anything else into it.
        const SBINHeader header = m_target.GetHeader();

        EXPECT_EQ(Run(), 2) << c.name;
        EXPECT_EQ(m_report.severity, 2) << c.name;
        const std::string message = std::string("Incorrect Src selected for ") + c.name;
        // The message is expected twice because both passes over the effects meet the same bad
        // selector and each reports it.
        EXPECT_EQ(Messages("Effects"), (std::vector<std::string> {message, message}));
        for (B6 layer : kLayers) {
            // The delay was aimed at all four layers, yet each must keep the default 64 even when
            // another effect has the bad selector. The reverb amount of 88 shows that the
            // conversion still went on to the reverb.
            EXPECT_EQ(Target(layer, P6::Edt_Effects_kDlyMix), 64) << c.name;
            EXPECT_EQ(Target(layer, P6::Edt_Effects_kRvbAmt), 88) << c.name;
        }
        EXPECT_EQ(m_target.GetHeader(), header);
    }
}

TEST_F(Lunder5Cases, HeaderAndSections)
{
    SBINHeader header = m_source.GetHeader();
    header.bank = 1;
    header.location = 99;
    header.category = -1;
    m_source.SetHeader(header);

    ASSERT_EQ(Run(), 0);
    // The expectation starts from the Lunder 6 header and takes over the bank and location alone.
    // The type and version therefore come from the target format and not from the source.
    SBINHeader expected = lunder6::kHeader;
    expected.bank = 1;
    expected.location = 99;
    EXPECT_EQ(m_target.GetHeader(), expected);
    EXPECT_EQ(m_target.GetFormatNumber(), 102);
    std::vector<std::string> sections;
    // The report has a section for each part converted, in the order of the work, even though this
    // run returns 0 and has nothing to complain about. Renaming or reordering the parts breaks
    // this check.
    for (const auto& s : m_report.sections)
        sections.push_back(s.name);
    EXPECT_EQ(sections, (std::vector<std::string> {"Piano A", "Piano B", "Synth A", "Synth B", "Effects", "Global"}));
}

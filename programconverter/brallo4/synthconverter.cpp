/*
 * Translates the two synth panels in passes over one table of buffers: first the layer's zone and
 * switches, then voice, filter and envelopes, then modulation, then the oscillator. The order
 * matters, since ConvertModulation copies the filter envelope that ConvertVoiceAndFilter has
 * written to the target. Each panel's settings are split over a layer buffer and a sound buffer,
 * so the selection changes within a pass. The helpers that take no panel work on whatever buffers
 * their caller has selected.
 */
#include "programconverter/brallo4/synthconverter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace programConverter::brallo4 {

namespace {

// The Brallo 3's oscillator banks.
enum EOscillatorBank { CLASSIC = 0, SAMPLE = 1, WAVETABLE = 2, FORMANT = 3, SUPERSAW = 4 };

} // namespace

// Follows four straight pieces, steepest from -42 to -56: -33 gives 25.46 and so 25, -41 gives
// 31.375 and so 31, -56 gives 56.64 and so 57, -60 gives 62. The pieces do not meet, as -42
// already gives 36. A positive amount falls into the first piece and comes out negative, 10 as -8.
int CBrallo4SynthConverter::DepthCurve(int modulation)
{
    // A double keeps the fraction until the rounding: -32 gives 24.69 and so 25, where integer
    // division would give 24.
    const double v = modulation;
    double depth = 0;
    if (v >= -33)
        depth = v * 27 / -35;
    else if (v >= -41)
        depth = 5.75 - 0.625 * v;
    else if (v >= -56)
        depth = -1.44 * v - 24;
    else
        depth = 2 - v;
    const int rounded = static_cast<int>(std::round(depth)); // half away from zero
    // Only the last piece can pass 127: -125 gives exactly 127, and -127 gives 129, which is cut.
    // The first piece never exceeds 25 and needs no cap.
    return v >= -33 ? rounded : std::min(rounded, 127);
}

void CBrallo4SynthConverter::Convert()
{
    CopyLayerLevel("Synth A", EBuffer::SynCom, Source::SynthCommonA, EParam::Edt_SynCom_kLayerLevelSynA,
                   SourceParam::Param_Syn_kLevel);
    CopyLayerLevel("Synth B", EBuffer::SynCom, Source::SynthCommonB, EParam::Edt_SynCom_kLayerLevelSynB,
                   SourceParam::Param_Syn_kLevel);

    // The number after the letter is the panel's bit position in the slot mask; the letter itself
    // serves the message in ConvertLayer.
    const SPanel panels[] = {
        {"Synth A", 'A', 0, EBuffer::SynA, EBuffer::SynA_sound, Source::SynthCommonA, Source::SynthA, Source::ExternA},
        {"Synth B", 'B', 1, EBuffer::SynB, EBuffer::SynB_sound, Source::SynthCommonB, Source::SynthB, Source::ExternB},
    };
    for (const SPanel& panel : panels)
        ConvertLayer(panel);
    for (const SPanel& panel : panels)
        ConvertVoiceAndFilter(panel);
    // Has to follow the loop above, because a positive modulation reads the filter envelope back
    // from the target.
    for (const SPanel& panel : panels)
        ConvertModulation(panel);

    m_section = "Global";
    // The common switch goes on if either panel holds, and the loop below keeps which of them did.
    const bool hold = Get(Source::SynthA, SourceParam::Param_Syn_kKbdHold) == 1
                      || Get(Source::SynthB, SourceParam::Param_Syn_kKbdHold) == 1;
    Set(EBuffer::SynCom, EParam::Edt_SynCom_kKbdHoldEnableCommon, hold ? 1 : 0);
    for (const SPanel& panel : panels) {
        SelectBuffers(panel.layer, panel.synth);
        Copy(EParam::Edt_Syn_kKbdHoldEnableLayer, SourceParam::Param_Syn_kKbdHold);
    }

    for (const SPanel& panel : panels)
        ConvertOscillator(panel);
}

// A Brallo 4 layer plays either a synth or an external part: the synth wins where the
// Brallo 3 played both in one slot.
void CBrallo4SynthConverter::ConvertLayer(const SPanel& panel)
{
    m_section = panel.section;
    const int slots = Get(Source::MultiCommon, SourceParam::Param_Com_kSlotEnable);
    // The enable is shifted to the panel's slot bit before the test: for B, 1 << 1 is 2, which
    // meets a slot mask of 2 or 3 but not 1.
    const bool synth = (slots & (Get(panel.common, SourceParam::Param_Syn_kEnable) << panel.slotBit)) != 0;
    const bool external = (slots & (Get(panel.external, SourceParam::Param_Ext_kEnable) << panel.slotBit)) != 0;
    if (synth && external)
        MinorIssue(std::string("Unable to activate both synth and extern sections on layer ") + panel.letter);

    const auto zone = [this](int value) { return MapKeyboardZone(value); };
    // The external settings are used only where the external part plays alone; a layer where
    // neither plays still takes the synth's.
    if (synth || !external) {
        SelectBuffers(panel.layer, panel.common);
        Map(EParam::Edt_Syn_kKbZone, SourceParam::Param_Syn_kKbZone, zone);
        Copy(EParam::Edt_Syn_kOctaveShift, SourceParam::Param_Syn_kOctaveShift);
        Copy(EParam::Edt_Syn_kPStickEnable, SourceParam::Param_Syn_kPitchStickEnable);
        Copy(EParam::Edt_Syn_kSustainEnable, SourceParam::Param_Syn_kSustainEnable);
    } else {
        SelectBuffers(panel.layer, panel.external);
        Map(EParam::Edt_Syn_kKbZone, SourceParam::Param_Ext_kKbZone, zone);
        Copy(EParam::Edt_Syn_kOctaveShift, SourceParam::Param_Ext_kOctaveShift);
        Copy(EParam::Edt_Syn_kPStickEnable, SourceParam::Param_Ext_kPitchStickEnable);
        Copy(EParam::Edt_Syn_kSustainEnable, SourceParam::Param_Ext_kSustainEnable);
    }
}

void CBrallo4SynthConverter::ConvertVoiceAndFilter(const SPanel& panel)
{
    m_section = panel.section;
    SelectBuffers(panel.layer, panel.synth);
    Copy(EParam::Edt_Syn_kArpRun, SourceParam::Param_Syn_kArpRun);
    Copy(EParam::Edt_Syn_kArpKbdSync, SourceParam::Param_Syn_kArpKbdSync);
    Map(EParam::Edt_Syn_kArpDir, SourceParam::Param_Syn_kArpPattern, KeepUpTo(3));
    // Steps of 1 become steps of 32, so a range of 3 is written as 96.
    Set(EParam::Edt_Syn_kArpRange, Get(SourceParam::Param_Syn_kArpRange) * 32);
    Copy(EParam::Edt_Syn_kArpClkEnable, SourceParam::Param_Syn_kArpClkEnable);
    // The count of 4 takes in the value and its three morph amounts, as in the other calls that
    // pass 4.
    Copy(EParam::Edt_Syn_kArpRateClkDiv, SourceParam::Param_Syn_kArpRateClkDiv, 4);
    Map(EParam::Edt_Syn_kVoiceMode, SourceParam::Param_Syn_kVoiceMode, [](int mode) {
        // Modes 1 and 2 change places. The range check comes first because the mode indexes the
        // table; an unknown one throws.
        constexpr int kModes[] = {0, 2, 1};
        if (mode < 0 || mode > 2)
            throw kFailed;
        return kModes[mode];
    });
    Copy(EParam::Edt_Syn_kGlideRate, SourceParam::Param_Syn_kGlideRate);
    Copy(EParam::Edt_Syn_kOscUnison, SourceParam::Param_Syn_kUnison);
    Map(EParam::Edt_Syn_kVibMode, SourceParam::Param_Syn_kVibratoMode, [](int mode) {
        // Modes 1, 2 and 3 all fall on 2, so 4 and 5 move down to 3 and 4.
        constexpr int kModes[] = {0, 2, 2, 2, 3, 4};
        if (mode < 0 || mode > 5)
            throw kFailed;
        return kModes[mode];
    });

    // The fields from here on belong to the sound buffer, while the source panel stays the same.
    SelectBuffers(panel.sound, panel.synth);
    Map(EParam::Edt_Syn_kFltType, SourceParam::Param_Syn_kFltType, KeepUpTo(5));
    // Integer division cuts the fraction: 127 becomes 95 and 64 becomes 48.
    Map(EParam::Edt_Syn_kFltRes, SourceParam::Param_Syn_kFltRes, [](int resonance) { return resonance * 3 / 4; }, 4);
    Copy(EParam::Edt_Syn_kFltDrive, SourceParam::Param_Syn_kFltDrive);
    Copy(EParam::Edt_Syn_kFltKbdTrk, SourceParam::Param_Syn_kFltKbdTrk);
    // Key tracking on the Brallo 4 pivots two octaves lower: open the filter to match.
    const bool tracking = Get(SourceParam::Param_Syn_kFltKbdTrk) != 0;
    // With tracking on, 60 becomes 84 and 110 stops at 127. Only the base frequency is shifted;
    // the three values from kFltFreq_AT on are copied as they are.
    Map(EParam::Edt_Syn_kFltFreq, SourceParam::Param_Syn_kFltFreq,
        [tracking](int frequency) { return tracking ? std::min(frequency + 24, 127) : frequency; });
    Copy(EParam::Edt_Syn_kFltFreq_AT, SourceParam::Param_Syn_kFltFreq_AT, 3);
    // Only the size of the modulation is carried, 60 and -60 both giving 127 and 30 giving 63. Its
    // sign decides the envelope below.
    Map(EParam::Edt_Syn_kFltEnvAmt, SourceParam::Param_Syn_kFltMod,
        [](int modulation) { return std::abs(modulation) * 127 / 60; });

    // A filter modulated by the envelope takes the modulation envelope; otherwise an
    // envelope that holds the filter where it is.
    if (Get(SourceParam::Param_Syn_kFltMod) >= 1) {
        Copy(EParam::Edt_Syn_kFltEnvAtk, SourceParam::Param_Syn_kModEnvAtc);
        Copy(EParam::Edt_Syn_kFltEnvDcy, SourceParam::Param_Syn_kModEnvDcy);
        Copy(EParam::Edt_Syn_kFltEnvRls, SourceParam::Param_Syn_kModEnvRls);
        Copy(EParam::Edt_Syn_kFltEnvVel, SourceParam::Param_Syn_kModEnvVel);
    } else {
        Set(EParam::Edt_Syn_kFltEnvAtk, 0);
        Set(EParam::Edt_Syn_kFltEnvDcy, 127);
        Set(EParam::Edt_Syn_kFltEnvRls, 127);
        Set(EParam::Edt_Syn_kFltEnvVel, 1);
    }

    Set(EParam::Edt_Syn_kFltEnable, 1);
    Copy(EParam::Edt_Syn_kAmpEnvAtk, SourceParam::Param_Syn_kAmpEnvAtc);
    Copy(EParam::Edt_Syn_kAmpEnvDcy, SourceParam::Param_Syn_kAmpEnvDcy);
    Copy(EParam::Edt_Syn_kAmpEnvRls, SourceParam::Param_Syn_kAmpEnvRls);
    Copy(EParam::Edt_Syn_kAmpEnvVel, SourceParam::Param_Syn_kAmpEnvVel);
}

// The LFO goes to the filter when the Brallo 3 modulated the filter with it.
void CBrallo4SynthConverter::RouteLfo()
{
    // Relies on the sound and synth buffers ConvertModulation has selected. Without a filter
    // amount only the destination is written, and the amount field is left alone.
    if (Get(SourceParam::Param_Syn_kFltLFOAmt) != 0) {
        Set(EParam::Edt_Syn_kLFODst, 3);
        Copy(EParam::Edt_Syn_kLFOAmt, SourceParam::Param_Syn_kFltLFOAmt);
    } else {
        Set(EParam::Edt_Syn_kLFODst, 0);
    }
}

// The Brallo 3 modulated its second oscillator with the modulation envelope (positive
// amounts) or the LFO (negative ones); the Brallo 4 modulates by the oscillator
// configuration, pitch or shape.
void CBrallo4SynthConverter::ConvertModulation(const SPanel& panel)
{
    m_section = panel.section;
    SelectBuffers(panel.sound, panel.synth);
    Copy(EParam::Edt_Syn_kLFOWave, SourceParam::Param_Syn_kLFOWave);
    Copy(EParam::Edt_Syn_kLFOClkEnable, SourceParam::Param_Syn_kLFOClkEnable);
    Copy(EParam::Edt_Syn_kLFORateClkDiv, SourceParam::Param_Syn_kLFORateClkDiv, 4);

    const int modulation = Get(SourceParam::Param_Syn_kOscMod);
    if (modulation > 0) {
        Map(EParam::Edt_Syn_kOscEnvAmt, SourceParam::Param_Syn_kOscMod, [](int amount) { return amount; }, 4);
        // The oscillator envelope is the filter envelope just written.
        const int sound = static_cast<int>(panel.sound);
        const struct {
            EParam to;
            EParam from;
        } envelope[] = {{EParam::Edt_Syn_kOscEnvAtk, EParam::Edt_Syn_kFltEnvAtk},
                        {EParam::Edt_Syn_kOscEnvDcy, EParam::Edt_Syn_kFltEnvDcy},
                        {EParam::Edt_Syn_kOscEnvRls, EParam::Edt_Syn_kFltEnvRls},
                        {EParam::Edt_Syn_kOscEnvVel, EParam::Edt_Syn_kFltEnvVel}};
        // Source and target are both m_target, within one sound buffer, so the values depend on
        // the branch taken in ConvertVoiceAndFilter: the panel's modulation envelope, or the fixed
        // 0, 127, 127 and 1.
        for (const auto& step : envelope)
            CopyParams(m_target, m_target, sound, static_cast<int>(step.to), sound, static_cast<int>(step.from), 1);
        // The envelope drives the oscillator in this branch, which leaves the LFO free for the
        // filter.
        RouteLfo();
        const int configuration = Get(SourceParam::Edt_Syn_kOscConf);
        // A configuration other than 1 or 2 leaves the destination unwritten.
        if (configuration == 1)
            Set(EParam::Edt_Syn_kOscEnvDst, 1);
        else if (configuration == 2)
            Set(EParam::Edt_Syn_kOscEnvDst, 0);
    } else if (modulation < 0) {
        // The layer has one LFO destination, so once the oscillator takes it the filter's LFO
        // amount is not carried. RouteLfo is reached only when neither configuration fits.
        const int configuration = Get(SourceParam::Edt_Syn_kOscConf);
        if (configuration == 1) {
            Set(EParam::Edt_Syn_kLFODst, 2);
            Map(EParam::Edt_Syn_kLFOAmt, SourceParam::Param_Syn_kOscMod, DepthCurve, 4);
        } else if (configuration == 2) {
            // This configuration scales in a straight line and turns the sign, -60 giving 127 and
            // -30 giving 63, where configuration 1 goes through DepthCurve.
            Set(EParam::Edt_Syn_kLFODst, 1);
            Map(EParam::Edt_Syn_kLFOAmt, SourceParam::Param_Syn_kOscMod,
                [](int amount) { return amount * -127 / 60; }, 4);
        } else {
            MinorIssue("Second oscillator will not be applied");
            RouteLfo();
        }
    }
}

// Bank, category and wave together pick one oscillator, so they are written in one go. The caller
// must have the sound buffer selected.
void CBrallo4SynthConverter::SetOscillator(int bank, int category, int wave)
{
    Set(EParam::Edt_Syn_kOscBank, bank);
    Set(EParam::Edt_Syn_kOscCat, category);
    Set(EParam::Edt_Syn_kOscWave, wave);
}

void CBrallo4SynthConverter::ConvertOscillator(const SPanel& panel)
{
    m_section = panel.section;
    SelectBuffers(panel.sound, panel.synth);
    // Copied before the switch, because ConvertSupersaw replaces the base control value with one
    // from its table.
    Copy(EParam::Edt_Syn_kOscCtrl, SourceParam::Edt_Syn_kOscCtrl, 4);
    const int wave = Get(SourceParam::Edt_Syn_kOscWave);
    int mode = 1; // every oscillator but a sample
    switch (Get(SourceParam::Edt_Syn_kOscBank)) {
    case CLASSIC:
        // Waves 0 to 5 keep their number, 6 and 7 move to other categories, and an unknown wave
        // falls back to 2, the target that the formant case calls Classic Saw.
        if (wave >= 0 && wave <= 5)
            SetOscillator(0, 0, wave);
        else if (wave == 6)
            SetOscillator(0, 4, 5);
        else if (wave == 7)
            SetOscillator(0, 6, 2);
        else
            SetOscillator(0, 0, 2);
        break;
    case SAMPLE:
        mode = 0;
        // In a bundle the hash goes through Identify, otherwise it is copied unchanged. Neither
        // way writes a bank, category or wave.
        if (m_inBundle) {
            Set(panel.layer, EParam::Edt_Syn_kSmpNameHash_Private,
                Identify(Get(SourceParam::Param_Syn_kSmpNameHash_Private), "sample"));
        } else {
            SelectBuffers(panel.layer, panel.synth);
            Copy(EParam::Edt_Syn_kSmpNameHash_Private, SourceParam::Param_Syn_kSmpNameHash_Private);
        }
        break;
    case WAVETABLE:
        ConvertWavetable(wave);
        break;
    case FORMANT:
        SetOscillator(0, 0, 2);
        MinorIssue("Mapping Formant to Classic Saw");
        break;
    case SUPERSAW:
        ConvertSupersaw(wave);
        break;
    // Returns before the mode is written, so the layer keeps the mode the target already has.
    default:
        MinorIssue("Unknown Synth configuration");
        return;
    }
    // The layer is named outright because, except after a sample, the selection is still the sound
    // buffer.
    Set(panel.layer, EParam::Edt_Syn_kMode, mode);
}

void CBrallo4SynthConverter::ConvertWavetable(int wave)
{
    static const char* const kHarmonics[] = {"4th", "5th", "6th", "7th", "8th"};
    // These starting values stand for an unknown wave, which gets category 0, wave 2 of bank 3
    // besides the message.
    int category = 0;
    int target = 2;
    if (wave == 0 || wave == 1) {
        category = 3;
        target = wave;
    } else if (wave >= 2 && wave <= 6) {
        // The message looks the name up with wave - 2, so wave 2 reads 4th and wave 6 reads 8th;
        // the condition above keeps the index within the five names.
        category = 3;
        target = 0;
        MinorIssue(std::string("Mapping wavetable ") + kHarmonics[wave - 2] + " harmonic to 2nd harmonic");
    } else if (wave == 7 || wave == 8) {
        category = 3;
        target = 7;
    } else if (wave == 9) {
        category = 3;
        target = 9;
    } else if (wave >= 10 && wave <= 15) {
        category = 1;
        target = wave - 10;
    } else if (wave >= 16 && wave <= 24) {
        // Category 2 is filled from several runs: 16 to 24 give 0 to 8, 26 gives 9, 25 gives 10,
        // 34 and 35 give 11 and 12, and 39 gives 13.
        category = 2;
        target = wave - 16;
    } else if (wave == 25) {
        category = 2;
        target = 10;
    } else if (wave == 26) {
        category = 2;
        target = 9;
    } else if (wave >= 27 && wave <= 33) {
        category = 4;
        target = wave - 27;
    } else if (wave == 34 || wave == 35) {
        category = 2;
        target = wave - 23;
    } else if (wave >= 36 && wave <= 38) {
        // Continues the run of 27 to 33, which gave 0 to 6: 36 gives 7 and 38 gives 9.
        category = 4;
        target = wave - 29;
    } else if (wave == 39) {
        category = 2;
        target = 13;
    } else if (wave >= 40 && wave <= 45) {
        category = 0;
        target = wave - 40;
    } else {
        MinorIssue("Unknown Wavetable");
    }
    SetOscillator(3, category, target);
}

void CBrallo4SynthConverter::ConvertSupersaw(int wave)
{
    struct SSupersaw {
        int wave;
        int control;
    };
    // Indexed by the source wave. The first six come in pairs that share a target wave and differ
    // in control: 4 gives wave 3 with 36, 5 gives wave 3 with 78. Entry 6 repeats entry 1, and 7
    // stands alone.
    static const SSupersaw kSupersaws[] = {{0, 36}, {0, 78}, {1, 36}, {1, 78}, {3, 36}, {3, 78}, {0, 78}, {2, 36}};
    // Stays in force for a wave outside 0 to 7, giving target wave 5 with control 0.
    SSupersaw supersaw {5, 0};
    if (wave >= 0 && wave <= 7)
        supersaw = kSupersaws[wave];
    if (wave == 6)
        MinorIssue("Mapping Superwave Strings to Saw");
    else if (wave < 0 || wave > 7)
        MinorIssue("Unknown Supersaw");
    SetOscillator(0, 6, supersaw.wave);
    Set(EParam::Edt_Syn_kOscCtrl, supersaw.control);
}

} // namespace programConverter::brallo4

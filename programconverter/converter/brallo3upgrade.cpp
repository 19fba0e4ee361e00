/*
 * Brings a Brallo 3 program to the newer layout, replacing the caller's image. Model 2 programs
 * are mended in their own layout and then copied field by field into a fresh image; model 3
 * programs skip both steps. FixNewLayout then runs on either kind, and the header is rebuilt last.
 * The order has to stay, since each step expects the layout the one before it leaves. Failures
 * travel as thrown ints, which UpgradeBrallo3 turns into a FAILED severity and a false result.
 */
#include "programconverter/converter/brallo3upgrade.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "programconverter/converter/converterbasestrict.h"
#include "programconverter/converter/upgraderead.h"
#include "programconverter/definitions/brallo3.h"
#include "programconverter/definitions/brallo3type2.h"

namespace programConverter {

namespace {

using brallo3::EBuffer;
using ENew = brallo3::EParam;
using EOld = brallo3::EParamType2;

// The model is the hundreds of the format number and the version the rest: 203 is model 2, version
// 3.
constexpr int kOldModel = 2;
constexpr int kNewModel = 3;
// The data word of a program copied out of the older layout: type 3, version 0.
constexpr uint16_t kCopiedFormatNumber = 300;

// The report sections of a Brallo 3 program, in the order every entry of a run has them.
constexpr const char* kSections[] = {"Organ A", "Organ B", "Piano A", "Piano B",
                                     "Synth A", "Synth B", "Effects", "Global"};

// Reads for the fixes go straight to the image; a missing field ends the upgrade, named in
// the report as the converters name theirs.
template <typename TParam>
int Read(const CProgramImage& image, EBuffer buffer, TParam param, SReportEntry& report)
{
    return ReadForUpgrade(image, int(buffer), int(param), report);
}

// Writes of the fixes that the image refuses are left out.
template <typename TParam>
void Write(CProgramImage& image, EBuffer buffer, TParam param, int value)
{
    image.SetParam(int(buffer), int(param), value);
}

// 0..23 to 0..127, rounding half away from zero.
int ScaleLevel(int value)
{
    // The division drops the fraction and the remainder decides the extra step: 1 * 127 is 5 times
    // 23 with 12 over, so 1 gives 6, while 12 gives 66 with 6 over and stays there. The sign test
    // makes -1 give -6.
    int scaled = value * 127 / 23;
    if (std::abs(value * 127 % 23) >= 11)
        scaled += value < 0 ? -1 : 1;
    return scaled;
}

// The older versions' faults, mended in the older layout before the copy.
void FixOldLayout(CProgramImage& image, int version, SReportEntry& report)
{
    // Only a rate of 0 with the clock switch off is replaced; with the clock on, a 0 is kept.
    if (version == 1) {
        for (EBuffer synth : {EBuffer::SynthA, EBuffer::SynthB})
            if (Read(image, synth, EOld::Param_Syn_kArpRateClkDiv, report) == 0
                && Read(image, synth, EOld::Param_Syn_kArpClkEnable, report) == 0)
                Write(image, synth, EOld::Param_Syn_kArpRateClkDiv, 54);
    }
    // Up to version 2 the level is taken from the _EOL field and scaled from 0..23. The result
    // goes into the field that CSectionCopy carries, so this has to happen before the copy, which
    // leaves the _EOL fields behind. A version 1 program gets this as well as the rate fix above.
    if (version <= 2) {
        struct SLevel {
            EBuffer buffer;
            EOld level;
            EOld older;
        };
        const SLevel levels[] = {
            {EBuffer::OrganA, EOld::Param_Org_kLevel, EOld::Param_Org_kLevel_EOL},
            {EBuffer::OrganB, EOld::Param_Org_kLevel, EOld::Param_Org_kLevel_EOL},
            {EBuffer::PianoA, EOld::Param_Pno_kLevel, EOld::Param_Pno_kLevel_EOL},
            {EBuffer::PianoB, EOld::Param_Pno_kLevel, EOld::Param_Pno_kLevel_EOL},
            {EBuffer::SynthCommonA, EOld::Param_Syn_kLevel, EOld::Param_Syn_kLevel_EOL},
            {EBuffer::SynthCommonB, EOld::Param_Syn_kLevel, EOld::Param_Syn_kLevel_EOL},
        };
        for (const SLevel& level : levels)
            Write(image, level.buffer, level.level, ScaleLevel(Read(image, level.buffer, level.older, report)));
    }
}

// What the newer versions changed in the meaning of a few parameters.
void FixNewLayout(CProgramImage& image, int model, int version, SReportEntry& report)
{
    // A program copied from the older layout gets all three changes whatever its version, because
    // its number counts versions of the other model: 203 must not pass for version 3 here. Of the
    // newer programs, 302 gets the last two changes, 303 only the last and 304 none.
    const bool old = model == kOldModel;
    // Only a style of 0 is changed. The read stands behind the version test, so a program that
    // needs no change cannot fail on it.
    if ((old || version <= 1) && Read(image, EBuffer::MultiCommon, ENew::Param_Com_kDualKbdStyle, report) == 0)
        Write(image, EBuffer::MultiCommon, ENew::Param_Com_kDualKbdStyle, 1);
    if (old || version <= 2)
        Write(image, EBuffer::MultiCommon, ENew::Param_Syn_kPitchStickRange, 1);
    // CSectionCopy lists neither this field nor the two above, so for a copied program they are
    // settled only here.
    if (old || version <= 3)
        for (EBuffer buffer : {EBuffer::ExternA, EBuffer::ExternB})
            Write(image, buffer, ENew::Param_Ext_kVolPedalEnable, 1);
}

// One parameter of the older layout and the parameter of the same name in the newer.
struct SPair {
    // The target comes first, matching the order in which Step hands the pair to Copy.
    ENew to;
    EOld from;
};

// Puts one name into both enums, so a name missing from either layout stops the build.
#define SAME(name) SPair{ENew::name, EOld::name}
// Expands to four pairs, the value and its _Whl, _AT and _Pdl companions, so that one entry
// carries a parameter with all its morph amounts.
#define MORPHS(name) SAME(name), SAME(name##_Whl), SAME(name##_AT), SAME(name##_Pdl)

// Copies every carried parameter of the older layout to the parameter of the same name,
// accepting any value the newer layout accepts.
class CSectionCopy : public CConverterBaseStrict<EBuffer, ENew, EBuffer, EOld> {
public:
    CSectionCopy(SReportEntry& report, bool inBundle, CProgramImage& target, const CProgramImage& source)
        : CConverterBaseStrict(report, inBundle, target, source)
    {
        m_checkRange = false;
    }

    void Convert() override
    {
        // Each group writes buffers that no other group touches, so none depends on another's
        // result. A thrown failure ends the run on the spot, with the later groups not copied.
        CopyGlobal();
        CopyPianos();
        CopyOrgans();
        CopyOrganPresets();
        CopySynths();
        CopyExternals();
        CopyEffects();
    }

private:
    void CopyGlobal()
    {
        // The lists decide what is carried: a field not named in one keeps the value the fresh
        // image was created with, unless a later step writes it.
        Step("Global", EBuffer::MultiCommon, EBuffer::MultiCommon,
             {SAME(Param_Com_kSlotFocus), SAME(Param_Com_kSlotEnable), SAME(Param_Spl_kEnable),
              SAME(Param_Spl_kLowEnable), SAME(Param_Spl_kMidEnable), SAME(Param_Spl_kHighEnable),
              SAME(Param_Spl_kLowPos), SAME(Param_Spl_kMidPos), SAME(Param_Spl_kHighPos),
              SAME(Param_Spl_kLowWidth), SAME(Param_Spl_kMidWidth), SAME(Param_Spl_kHighWidth),
              SAME(Param_Pno_kLayerDetune), SAME(Param_Com_kOrgPStickEnable), SAME(Param_Com_kOrgVibratoType),
              MORPHS(Param_Effects_kLeslieSpeed), SAME(Param_Com_kLeslieRotorAngle),
              SAME(Param_Com_kLeslieHornAngle), SAME(Param_Com_kTransposeEnable),
              SAME(Param_Com_kTransposeValue), SAME(Param_Com_kMasterClockRate), SAME(Param_Effects_kLeslieDrv)});
    }

    void CopyPianos()
    {
        // One list serves both panels, whose buffers hold the same fields. Step uses the list only
        // during the call, so a local one lives long enough.
        const std::initializer_list<SPair> piano = {
            SAME(Param_Pno_kEnable),        SAME(Param_Pno_kKbZone),    SAME(Param_Pno_kLevel),
            SAME(Param_Pno_kOctaveShift),   SAME(Param_Pno_kPitchStickEnable), SAME(Param_Pno_kSustainEnable),
            SAME(Param_Pno_kBank),          SAME(Param_Pno_kEntry),     SAME(Param_Pno_kVariation),
            SAME(Param_Pno_kNameHash_Private), SAME(Param_Pno_kAcoustic), SAME(Param_Pno_kPedalNoise),
            SAME(Param_Pno_kKbdTouch),      SAME(Param_Pno_kEq)};
        Step("Piano A", EBuffer::PianoA, EBuffer::PianoA, piano);
        Step("Piano B", EBuffer::PianoB, EBuffer::PianoB, piano);
    }

    void CopyOrgans()
    {
        // The level copied here is already in the newer scale, since FixOldLayout has filled it
        // for versions up to 2. The same holds for the pianos and synths.
        const std::initializer_list<SPair> organ = {
            SAME(Param_Org_kEnable),      SAME(Param_Org_kKbZone),        SAME(Param_Org_kLevel),
            SAME(Param_Org_kOctaveShift), SAME(Param_Org_kSustainEnable), SAME(Param_Org_kModel)};
        Step("Organ A", EBuffer::OrganA, EBuffer::OrganA, organ);
        Step("Organ B", EBuffer::OrganB, EBuffer::OrganB, organ);
    }

    void CopyOrganPresets()
    {
        const std::initializer_list<SPair> preset = {
            MORPHS(Param_Preset_kDb1), MORPHS(Param_Preset_kDb2), MORPHS(Param_Preset_kDb3),
            MORPHS(Param_Preset_kDb4), MORPHS(Param_Preset_kDb5), MORPHS(Param_Preset_kDb6),
            MORPHS(Param_Preset_kDb7), MORPHS(Param_Preset_kDb8), MORPHS(Param_Preset_kDb9),
            SAME(Param_Preset_kVibratoEnable), SAME(Param_Preset_kB3PercEnable),
            SAME(Param_Preset_kB3PercHarmonic), SAME(Param_Preset_kB3PercSpeed), SAME(Param_Preset_kB3PercLevel)};
        // The report has no section for presets, so both presets of a panel go under that panel's
        // name.
        Step("Organ A", EBuffer::PresetIA, EBuffer::PresetIA, preset);
        Step("Organ A", EBuffer::PresetIIA, EBuffer::PresetIIA, preset);
        Step("Organ B", EBuffer::PresetIB, EBuffer::PresetIB, preset);
        Step("Organ B", EBuffer::PresetIIB, EBuffer::PresetIIB, preset);
    }

    void CopySynths()
    {
        const std::initializer_list<SPair> synth = {
            SAME(Param_Syn_kKbdHold), SAME(Param_Syn_kArpRun), SAME(Param_Syn_kArpKbdSync),
            SAME(Param_Syn_kArpRange), SAME(Param_Syn_kArpPattern), SAME(Param_Syn_kArpClkEnable),
            MORPHS(Param_Syn_kArpRateClkDiv), SAME(Param_Syn_kVoiceMode), SAME(Param_Syn_kGlideRate),
            SAME(Param_Syn_kUnison), SAME(Param_Syn_kVibratoMode), SAME(Param_Syn_kLFOWave),
            SAME(Param_Syn_kLFOClkEnable), MORPHS(Param_Syn_kLFORateClkDiv), SAME(Param_Syn_kModEnvAtc),
            SAME(Param_Syn_kModEnvDcy), SAME(Param_Syn_kModEnvRls), SAME(Param_Syn_kModEnvVel),
            SAME(Edt_Syn_kOscBank), SAME(Edt_Syn_kOscWave), SAME(Edt_Syn_kOscConf), SAME(Edt_Syn_kDualOscDetune),
            MORPHS(Edt_Syn_kOscCtrl), MORPHS(Param_Syn_kOscMod), SAME(Param_Syn_kFltType),
            MORPHS(Param_Syn_kFltFreq), MORPHS(Param_Syn_kFltRes), MORPHS(Param_Syn_kFltLFOAmt),
            SAME(Param_Syn_kFltMod), SAME(Param_Syn_kFltKbdTrk), SAME(Param_Syn_kFltDrive),
            SAME(Param_Syn_kAmpEnvAtc), SAME(Param_Syn_kAmpEnvDcy), SAME(Param_Syn_kAmpEnvRls),
            SAME(Param_Syn_kAmpEnvVel), SAME(Param_Syn_kSmpNameHash_Private), SAME(Edt_Syn_kSmpFastAtk)};
        // A panel's zone, level and name sit in another buffer than its sound, hence a second list
        // and two Step calls per panel.
        const std::initializer_list<SPair> synthCommon = {
            SAME(Param_Syn_kEnable), SAME(Param_Syn_kKbZone), SAME(Param_Syn_kLevel),
            SAME(Param_Syn_kOctaveShift), SAME(Param_Syn_kPitchStickEnable), SAME(Param_Syn_kSustainEnable),
            SAME(Param_Syn_kPresetPos), SAME(Param_Syn_kName1_Private), SAME(Param_Syn_kName2_Private),
            SAME(Param_Syn_kName3_Private), SAME(Param_Syn_kName4_Private), SAME(Param_Syn_kName5_Private),
            SAME(Param_Syn_kName6_Private), SAME(Param_Syn_kName7_Private), SAME(Param_Syn_kName8_Private)};
        Step("Synth A", EBuffer::SynthA, EBuffer::SynthA, synth);
        Step("Synth A", EBuffer::SynthCommonA, EBuffer::SynthCommonA, synthCommon);
        Step("Synth B", EBuffer::SynthB, EBuffer::SynthB, synth);
        Step("Synth B", EBuffer::SynthCommonB, EBuffer::SynthCommonB, synthCommon);
    }

    void CopyExternals()
    {
        const std::initializer_list<SPair> external = {
            SAME(Param_Ext_kEnable), SAME(Param_Ext_kKbZone), SAME(Param_Ext_kOctaveShift),
            SAME(Param_Ext_kVelCurve), SAME(Param_Ext_kMIDICh), SAME(Param_Ext_kPitchStickEnable),
            SAME(Param_Ext_kSustainEnable), SAME(Param_Ext_kModWheelEnable), SAME(Param_Ext_kAftertouchEnable),
            SAME(Param_Ext_kCtrlPedalEnable), SAME(Param_Ext_kSwellPedalEnable), SAME(Param_Ext_kParamSelect),
            SAME(Param_Ext_kCCNumber), MORPHS(Param_Ext_kCCValue), SAME(Param_Ext_kSendOnLoadCC),
            SAME(Param_Ext_kBCValue_LSB), SAME(Param_Ext_kBCValue_MSB), MORPHS(Param_Ext_kPCValue),
            SAME(Param_Ext_kSendOnLoadPC), MORPHS(Param_Ext_kVolValue), SAME(Param_Ext_kSendOnLoadVol)};
        // There is no section for the external panels in kSections, so they are filed under the
        // synth of the same letter.
        Step("Synth A", EBuffer::ExternA, EBuffer::ExternA, external);
        Step("Synth B", EBuffer::ExternB, EBuffer::ExternB, external);
    }

    void CopyEffects()
    {
        // The delay rate is left out of this list because its scale differs between the layouts;
        // the Map in the loop below carries it.
        const std::initializer_list<SPair> effects = {
            SAME(Param_Effects_kLeslieEnable), SAME(Param_Effects_kLeslieSrc), SAME(Param_Effects_kFx1Enable),
            SAME(Param_Effects_kFx1Src), SAME(Param_Effects_kFx1Type), SAME(Param_Effects_kFx1ClkEnable),
            MORPHS(Param_Effects_kFx1RateClkDiv), MORPHS(Param_Effects_kFx1Amt), SAME(Param_Effects_kFx2Enable),
            SAME(Param_Effects_kFx2Src), SAME(Param_Effects_kFx2Type), SAME(Param_Effects_kFx2Rate),
            MORPHS(Param_Effects_kFx2Amt), SAME(Param_Effects_kDlyEnable), SAME(Param_Effects_kDlySrc),
            SAME(Param_Effects_kDlyClkEnable), MORPHS(Param_Effects_kDlyMix), SAME(Param_Effects_kDlyPingPong),
            SAME(Param_Effects_kDlyFltType), MORPHS(Param_Effects_kDlyFeedback), SAME(Param_Effects_kDlyMode),
            SAME(Param_Effects_kAmpEnable), SAME(Param_Effects_kAmpSrc), SAME(Param_Effects_kAmpType),
            SAME(Param_Effects_kAmpTreble), SAME(Param_Effects_kAmpMid), SAME(Param_Effects_kAmpBass),
            MORPHS(Param_Effects_kAmpMidFreq), MORPHS(Param_Effects_kAmpDrive), SAME(Param_Effects_kRvbEnable),
            SAME(Param_Effects_kRvbType), SAME(Param_Effects_kRvbBright), MORPHS(Param_Effects_kRvbAmt),
            SAME(Param_Effects_kCmpEnable), SAME(Param_Effects_kCmpAmt), SAME(Param_Effects_kCmpResponse)};
        for (EBuffer buffer : {EBuffer::EffectsA, EBuffer::EffectsB}) {
            // Also selects the buffers that the Map after it works on, so it has to come first.
            // There 64 becomes 8256, and 127 becomes 16383, exactly the upper limit.
            Step("Effects", buffer, buffer, effects);
            // The newer layout holds the delay rate and its morph amounts 129 times finer;
            // a negative amount becomes 0.
            Map(ENew::Param_Effects_kDlyRateClkDiv, EOld::Param_Effects_kDlyRateClkDiv,
                [](int value) { return std::clamp(value * 129, 0, 16383); }, 4);
        }
    }

    void Step(const char* section, EBuffer target, EBuffer source, std::initializer_list<SPair> params)
    {
        // Copy is given only the field pair, so section and buffers must be set before the loop.
        // Both stay in force after the call.
        m_section = section;
        SelectBuffers(target, source);
        for (const SPair& pair : params)
            Copy(pair.to, pair.from);
    }
};

#undef MORPHS
#undef SAME

} // namespace

// Returns true only when the image holds the finished program. A wrong size or model leaves image
// and report untouched. After a failed read or copy the image may already carry some of the fixes,
// which are written in place, so the caller should not go on using it. Only a thrown int is
// caught; other exceptions pass through.
bool UpgradeBrallo3(CProgramImage& image, SReportEntry& report, bool inBundle)
{
    // Read once at the start, because the copy below replaces the image together with its number.
    // 302 gives model 3, version 2.
    const uint16_t number = image.GetFormatNumber();
    const int model = number / 100;
    const int version = number % 100;
    if (image.GetData().size() <= 4 || (model != kOldModel && model != kNewModel))
        return false;

    // The sections come first, so that a failure's message finds them in their order.
    for (const char* section : kSections)
        report.GetSection(section);

    try {
        if (model == kOldModel) {
            FixOldLayout(image, version, report);
            // Built beside the old image, which remains the source of the copy until the move
            // below.
            CProgramImage upgraded(brallo3::kDefinition);
            CSectionCopy copy(report, inBundle, upgraded, image);
            // The inner try is needed because copy keeps its own severity and no longer exists
            // when the outer handler runs. The rethrow leaves the rest of the failure to that
            // handler.
            try {
                copy.Convert();
            } catch (int) {
                report.severity = std::max(report.severity, copy.GetSeverity());
                throw;
            }
            report.severity = copy.GetSeverity();
            // The bank, location and category are read from the image's header at the end, so the
            // old header has to move along before the image is replaced.
            upgraded.SetHeader(image.GetHeader());
            upgraded.SetFormatNumber(kCopiedFormatNumber);
            image = std::move(upgraded);
        }
        FixNewLayout(image, model, version, report);
    } catch (int) {
        // Raises the severity to at least FAILED and keeps it if it is already higher.
        report.severity = std::max<int>(report.severity, SReportEntry::FAILED);
        return false;
    }

    // Starts from the standard header and puts back only the program's bank, location and
    // category; the other values of the old header are dropped. Both models pass through here.
    SBINHeader header = brallo3::kHeader;
    header.bank = image.GetHeader().bank;
    header.location = image.GetHeader().location;
    header.category = image.GetHeader().category;
    image.SetHeader(header);
    return true;
}

} // namespace programConverter

/*
 * Converts one set of source effects, each with a selector for the layers it serves, into separate
 * effect buffers for four target layers. Convert runs the same pass over the two PnoFx and the two
 * SynFx layers and then handles the reverb, which is not tied to a selector. A pass checks all its
 * selectors before it converts anything, then selects a layer's buffers and runs the effect's own
 * converter, once per layer served. Those converters name parameters without a buffer, so
 * SelectBuffers has to come first.
 */
#include "programconverter/lunder5tolunder6/effectconverter.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace programConverter::lunder5ToLunder6 {

namespace {

// The selector value of an effect that serves all four layers.
constexpr int kAllLayers = 6;

} // namespace

void CEffectConverter::Convert()
{
    m_section = "Effects";
    // Selector values 0 to 2 belong to this pass and 3 to 5 to the next; 6 concerns both.
    RunPass({0, 1, 2, EBuffer::PnoFxA, EBuffer::PnoFxB, EBuffer::PnoCom,
             EParam::Edt_PnoCom_kEffectsSectionModePno_private});
    RunPass({3, 4, 5, EBuffer::SynFxA, EBuffer::SynFxB, EBuffer::SynCom,
             EParam::Edt_SynCom_kEffectsSectionModeSyn_private});
    ConvertReverb();
}

void CEffectConverter::RunPass(const SPass& pass)
{
    struct SSelector {
        EEffect effect;
        SourceParam source;
        SourceParam enable;
        const char* name;
    };
    // In the order the selectors are checked.
    static constexpr SSelector kSelectors[] = {
        {EEffect::MOD1, SourceParam::Edt_Effects_kFx1Src, SourceParam::Edt_Effects_kFx1Enable, "Mod 1"},
        {EEffect::MOD2, SourceParam::Edt_Effects_kFx2Src, SourceParam::Edt_Effects_kFx2Enable, "Mod 2"},
        {EEffect::DELAY, SourceParam::Edt_Effects_kDlySrc, SourceParam::Edt_Effects_kDlyEnable, "Delay"},
        {EEffect::EQUALIZER, SourceParam::Edt_Effects_kEqlSrc, SourceParam::Edt_Effects_kEqlEnable, "Equalizer"},
        {EEffect::AMP, SourceParam::Edt_Effects_kSpkSrc, SourceParam::Edt_Effects_kSpkEnable, "Amp/Comp"},
    };

    std::vector<SRecorded> recorded;
    bool singleLayerEnabled = false;
    for (const SSelector& selector : kSelectors) {
        const int source = Get(Source::Effects, selector.source);
        const bool enabled = Get(Source::Effects, selector.enable) != 0;
        // An invalid selector ends the pass before any of its effects has been written.
        if (source < 0 || source > kAllLayers) {
            AddMessage(std::string("Incorrect Src selected for ") + selector.name);
            RaiseSeverity(SReportEntry::FAILED);
            return;
        }
        std::vector<EBuffer> layers;
        if (source == pass.layerA || source == pass.both || source == kAllLayers)
            layers.push_back(pass.bufferA);
        if (source == pass.layerB || source == pass.both || source == kAllLayers)
            layers.push_back(pass.bufferB);
        // The effect serves only layers of the other pass: a selector of 4, for example, matches
        // nothing in the first pass.
        if (layers.empty())
            continue;
        // Only an enabled effect on exactly one layer of the pass counts. A delay enabled for both
        // layers together with a Mod 1 that is assigned to one layer but switched off still leaves
        // this false.
        singleLayerEnabled = singleLayerEnabled || (enabled && layers.size() == 1);
        // Disabled effects are recorded as well, so their settings reach the target along with the
        // cleared enable flag.
        recorded.push_back({selector.effect, std::move(layers)});
    }

    // Without an enabled effect of its own a layer takes the effects of the section.
    if (!singleLayerEnabled)
        Set(pass.common, pass.sectionMode, 1);

    // In the order of the selectors in the program.
    for (EEffect effect : {EEffect::DELAY, EEffect::EQUALIZER, EEffect::MOD1, EEffect::MOD2, EEffect::AMP}) {
        // The conversion order differs from the checking order, hence the search; an effect that
        // serves no layer of this pass is not found and is skipped.
        const auto found = std::find_if(recorded.begin(), recorded.end(),
                                        [effect](const SRecorded& r) { return r.effect == effect; });
        if (found == recorded.end())
            continue;
        for (EBuffer layer : found->layers) {
            SelectBuffers(layer, Source::Effects);
            ConvertEffect(effect);
        }
    }
}

void CEffectConverter::ConvertEffect(EEffect effect)
{
    switch (effect) {
    case EEffect::MOD1: return ConvertMod1();
    case EEffect::MOD2: return ConvertMod2();
    case EEffect::DELAY: return ConvertDelay();
    case EEffect::EQUALIZER: return ConvertEqualizer();
    case EEffect::AMP: return ConvertAmp();
    }
}

void CEffectConverter::ConvertMod1()
{
    Copy(EParam::Edt_Effects_kFx1Enable, SourceParam::Edt_Effects_kFx1Enable);
    Copy(EParam::Edt_Effects_kFx1Rate, SourceParam::Edt_Effects_kFx1Rate);
    Copy(EParam::Edt_Effects_kFx1PedalEnable, SourceParam::Edt_Effects_kFx1PedCtrl);
    // The Lunder 5's depths of one effect are the Lunder 6's amounts of it.
    struct SMod {
        int type;
        int amount; // -1: the amount stays
    };
    static constexpr SMod kMods[] = {{0, 64}, {0, 96}, {0, 127}, {1, 64}, {1, 127}, {1, 127}, {4, -1}, {5, -1}};
    const int type = Get(SourceParam::Edt_Effects_kFx1Type);
    // For a type outside the table the enable flag, rate and pedal setting are already copied,
    // while type and amount keep what the target holds.
    if (type < 0 || type >= int(std::size(kMods)))
        return;
    // Source type 3 becomes type 1 with amount 64; source type 6 becomes type 4 and leaves the
    // target's amount alone.
    Set(EParam::Edt_Effects_kFx1Type, kMods[type].type);
    if (kMods[type].amount >= 0)
        Set(EParam::Edt_Effects_kFx1Amt, kMods[type].amount);
}

void CEffectConverter::ConvertMod2()
{
    Copy(EParam::Edt_Effects_kFx2Enable, SourceParam::Edt_Effects_kFx2Enable);
    const bool deep = Get(SourceParam::Edt_Effects_kFx2Deep) != 0;
    const int type = Get(SourceParam::Edt_Effects_kFx2Type);
    // Each case below sets all three values or returns, so none is used unset.
    int newType;
    int amount;
    int mono;
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 5:
        newType = type;
        amount = deep ? 40 : 60;
        mono = 1;
        break;
    // Source types 3 and 4 share target type 3 and differ in amount: 32 or 64 for the former, 96
    // or 127 for the latter, the lower figure being for deep. They are also the two that clear
    // mono.
    case 3:
        newType = 3;
        amount = deep ? 32 : 64;
        mono = 0;
        break;
    case 4:
        newType = 3;
        amount = deep ? 96 : 127;
        mono = 0;
        break;
    // An unknown type leaves just the enable flag converted; type, amount, rate and mono are not
    // written.
    default: return;
    }
    Set(EParam::Edt_Effects_kFx2Type, newType);
    Set(EParam::Edt_Effects_kFx2Amt, amount);
    Copy(EParam::Edt_Effects_kFx2Rate, SourceParam::Edt_Effects_kFx2Rate);
    Set(EParam::Edt_Effects_kFx2Mono, mono);
}

void CEffectConverter::ConvertDelay()
{
    Copy(EParam::Edt_Effects_kDlyEnable, SourceParam::Edt_Effects_kDlyEnable);
    Copy(EParam::Edt_Effects_kDlyRate, SourceParam::Edt_Effects_kDlyRate);
    Copy(EParam::Edt_Effects_kDlyMix, SourceParam::Edt_Effects_kDlyMix);
    // The source setting is treated as on or off, and any non-zero value becomes 3.
    Map(EParam::Edt_Effects_kDlyPingPong, SourceParam::Edt_Effects_kDlyPingPong,
        [](int pingPong) { return pingPong == 0 ? 0 : 3; });
    // The source's feedback is a step from 0 to 3, turned into an amount: step 2 gives 64. A value
    // outside the steps gives 0.
    Map(EParam::Edt_Effects_kDlyFeedback, SourceParam::Edt_Effects_kDlyFeedback, [](int feedback) {
        static constexpr int kFeedback[] = {0, 30, 64, 108};
        return feedback >= 0 && feedback < int(std::size(kFeedback)) ? kFeedback[feedback] : 0;
    });
    // This flag lies in the common buffer, not in the selected layer's. It depends on the selector
    // alone, so converting the delay for several layers writes the same value each time.
    Set(EBuffer::MultiCom, EParam::Edt_Com_kEffectsDlyGlobal,
        Get(Source::Effects, SourceParam::Edt_Effects_kDlySrc) == kAllLayers ? 1 : 0);
}

void CEffectConverter::ConvertEqualizer()
{
    Copy(EParam::Edt_Effects_kEqEnable, SourceParam::Edt_Effects_kEqlEnable);
    Copy(EParam::Edt_Effects_kEqTreble, SourceParam::Edt_Effects_kEqlTreble);
    Copy(EParam::Edt_Effects_kEqMid, SourceParam::Edt_Effects_kEqlMidGain);
    Copy(EParam::Edt_Effects_kEqBass, SourceParam::Edt_Effects_kEqlBass);
    Copy(EParam::Edt_Effects_kEqMidFreq, SourceParam::Edt_Effects_kEqlMidFreq);
    // As with the delay, the global flag is set only when the selector names all four layers.
    Set(EBuffer::MultiCom, EParam::Edt_Com_kEffectsEqGlobal,
        Get(Source::Effects, SourceParam::Edt_Effects_kEqlSrc) == kAllLayers ? 1 : 0);
}

void CEffectConverter::ConvertAmp()
{
    // Type 4 of the Lunder 5's speaker effect is its compressor.
    constexpr int kCompressor = 4;
    // The target keeps compressor and amp as separate effects, so one source type decides which of
    // the two sets of parameters is written; the other set is left alone.
    if (Get(SourceParam::Edt_Effects_kSpkType) == kCompressor) {
        Copy(EParam::Edt_Effects_kCmpEnable, SourceParam::Edt_Effects_kSpkEnable);
        // The amount grows by 1.3, drops its fraction and is capped at 127: 45 becomes 58, and
        // anything from 98 up becomes 127.
        Map(EParam::Edt_Effects_kCmpAmt, SourceParam::Edt_Effects_kSpkAmt,
            [](int amount) { return int(std::min(amount * 1.3, 127.0)); });
        return;
    }
    // The first three types run in reverse order, 0, 1 and 2 becoming 3, 2 and 1; every other type
    // becomes 0.
    Map(EParam::Edt_Effects_kAmpType, SourceParam::Edt_Effects_kSpkType, [](int type) {
        switch (type) {
        case 0: return 3;
        case 1: return 2;
        case 2: return 1;
        default: return 0;
        }
    });
    Copy(EParam::Edt_Effects_kAmpEnable, SourceParam::Edt_Effects_kSpkEnable);
    Copy(EParam::Edt_Effects_kAmpDrive, SourceParam::Edt_Effects_kSpkAmt);
}

void CEffectConverter::ConvertReverb()
{
    // Reverb switch, colour, chorale and type exist once for the whole target program, in the
    // common buffer; only the amount is kept per layer.
    SelectBuffers(EBuffer::MultiCom, Source::Effects);
    Copy(EParam::Edt_Com_kEffectsRvbEnable, SourceParam::Edt_Effects_kRvbEnable);
    Copy(EParam::Edt_Com_kEffectsRvbColor, SourceParam::Edt_Effects_kRvbColor);
    Copy(EParam::Edt_Com_kEffectsRvbChorale, SourceParam::Edt_Effects_kRvbChorale);
    // Types 0 to 4 move up by one, so 0 is left for a type outside that range.
    Map(EParam::Edt_Com_kEffectsRvbType, SourceParam::Edt_Effects_kRvbType,
        [](int type) { return type >= 0 && type <= 4 ? type + 1 : 0; });
    // The source has a single reverb amount, so all four layers receive the same value, whether or
    // not a selector names them.
    for (EBuffer layer : {EBuffer::PnoFxA, EBuffer::PnoFxB, EBuffer::SynFxA, EBuffer::SynFxB}) {
        SelectBuffers(layer, Source::Effects);
        // The amount is scaled to 70 percent with the fraction dropped: 127 becomes 88.
        Map(EParam::Edt_Effects_kRvbAmt, SourceParam::Edt_Effects_kRvbAmt,
            [](int amount) { return int(amount * 0.7); });
    }
}

} // namespace programConverter::lunder5ToLunder6

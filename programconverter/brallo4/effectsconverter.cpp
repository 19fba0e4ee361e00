/*
 * Moves the effects of the two source panels into the effect buffers of the organ, pianos and
 * synths. Mod 1, Mod 2, delay and amp follow the route set on their panel, reverb and compressor
 * go to the organ, pianos and synths alike, and the rotor is worked out separately. The methods
 * that convert a single effect copy between whichever buffers are selected at that moment, so a
 * call to Route or SelectBuffers has to come right before them.
 */
#include "programconverter/brallo4/effectsconverter.h"

#include <vector>

namespace programConverter::brallo4 {

namespace {

// The effect types of the Brallo 3 (0 to 5) by the Brallo 4 type that sounds like them.
std::function<int(int)> TypeMap(std::vector<int> types)
{
    // The list moves into the returned function, which therefore owns it after TypeMap has
    // returned. The source type is the index: with {0, 2, 5, 8, 6, 7}, type 3 gives 8. A type
    // outside the list throws, and Map then reports the parameter and value.
    return [types = std::move(types)](int type) {
        if (type < 0 || type >= static_cast<int>(types.size()))
            throw CConverterBase::kFailed;
        return types[static_cast<size_t>(type)];
    };
}

// The values of a panel's route parameter. Route fails the conversion on any other value, while
// ConvertRotor sets no amp for one.
enum ERoute { TO_ORGAN = 0, TO_PIANO = 1, TO_SYNTH = 2 };

} // namespace

void CBrallo4EffectsConverter::Convert()
{
    m_section = "Effects";
    const SRoutedEffect routed[] = {
        {EParam::Edt_Effects_kFx1Enable, SourceParam::Param_Effects_kFx1Enable, SourceParam::Param_Effects_kFx1Src,
         "Mod 1", &CBrallo4EffectsConverter::ConvertMod1},
        {EParam::Edt_Effects_kFx2Enable, SourceParam::Param_Effects_kFx2Enable, SourceParam::Param_Effects_kFx2Src,
         "Mod 2", &CBrallo4EffectsConverter::ConvertMod2},
        {EParam::Edt_Effects_kDlyEnable, SourceParam::Param_Effects_kDlyEnable, SourceParam::Param_Effects_kDlySrc,
         "Delay", &CBrallo4EffectsConverter::ConvertDelay},
        {EParam::Edt_Effects_kAmpEnable, SourceParam::Param_Effects_kAmpEnable, SourceParam::Param_Effects_kAmpSrc,
         "Amp", &CBrallo4EffectsConverter::ConvertAmp},
    };
    for (const SRoutedEffect& effect : routed)
        ConvertRouted(effect);

    ConvertEverywhere({EParam::Edt_Effects_kRvbEnable, SourceParam::Param_Effects_kRvbEnable,
                       &CBrallo4EffectsConverter::ConvertReverb});
    ConvertEverywhere({EParam::Edt_Effects_kCmpEnable, SourceParam::Param_Effects_kCmpEnable,
                       &CBrallo4EffectsConverter::ConvertCompressor});
    // Has to follow the routed effects: it may overwrite the amp switch and type that ConvertAmp
    // has just written to a piano or synth buffer.
    ConvertRotor();

    // These two modes are written as 0 whatever the source program holds.
    Set(EBuffer::SynCom, EParam::Edt_SynCom_kEffectsSectionModeSyn_private, 0);
    Set(EBuffer::PnoCom, EParam::Edt_PnoCom_kEffectsSectionModePno_private, 0);
}

bool CBrallo4EffectsConverter::Route(const SRoutedEffect& effect, Source panel)
{
    const bool panelA = panel == Source::EffectsA;
    // The route is read from the panel even when its effect is off, so the settings of a disabled
    // effect are carried over too.
    const int route = Get(panel, effect.source);
    switch (route) {
    case TO_PIANO:
        SelectBuffers(panelA ? EBuffer::PnoA_fx : EBuffer::PnoB_fx, panel);
        return false;
    case TO_SYNTH:
        SelectBuffers(panelA ? EBuffer::SynA_fx : EBuffer::SynB_fx, panel);
        return false;
    case TO_ORGAN: {
        // Both panels are examined whichever one was passed in, because they compete for the
        // single organ buffer. A panel counts only if its effect is on and routed to the organ.
        const bool a = Get(Source::EffectsA, effect.enable) == 1 && Get(Source::EffectsA, effect.source) == TO_ORGAN;
        const bool b = Get(Source::EffectsB, effect.enable) == 1 && Get(Source::EffectsB, effect.source) == TO_ORGAN;
        // Route runs once for each panel, so the test for panel A keeps the message from appearing
        // twice.
        if (a && b && panelA)
            MinorIssue(std::string("Applying ") + effect.name + " from Organ A");
        Set(EBuffer::OrgFx, effect.targetEnable, a || b ? 1 : 0);
        // With both panels counting, A's settings are used. If A is routed here but off and B is
        // on, B's are used.
        SelectBuffers(EBuffer::OrgFx, !a && b ? Source::EffectsB : Source::EffectsA);
        return true;
    }
    default:
        // Unconvertible never returns, so this case needs no return value.
        Unconvertible(panel, effect.source, route);
    }
}

void CBrallo4EffectsConverter::ConvertRouted(const SRoutedEffect& effect)
{
    // Route selects the buffers that the convert call after it works on, so the two must stay
    // together and in this order.
    const bool aToOrgan = Route(effect, Source::EffectsA);
    (this->*effect.convert)();
    const bool bToOrgan = Route(effect, Source::EffectsB);
    // When both panels go to the organ, the first Route has already weighed them against each
    // other and the second selects the same buffers, so converting again would only repeat the
    // copy. If A goes to the piano and B to the organ, both conversions are needed.
    if (!(aToOrgan && bToOrgan))
        (this->*effect.convert)();
}

// The organ takes the effect of the first panel that has it on; the pianos and synths take
// their own panel's settings, on or off.
void CBrallo4EffectsConverter::ConvertEverywhere(const SGlobalEffect& effect)
{
    for (Source panel : {Source::EffectsA, Source::EffectsB}) {
        if (Get(panel, effect.enable) == 1) {
            Set(EBuffer::OrgFx, effect.targetEnable, 1);
            SelectBuffers(EBuffer::OrgFx, panel);
            (this->*effect.convert)();
            // Stopping at the first panel that is on gives A precedence over B. With neither on,
            // this loop writes nothing to the organ buffer.
            break;
        }
    }
    const std::pair<EBuffer, Source> targets[] = {{EBuffer::PnoA_fx, Source::EffectsA},
                                                  {EBuffer::SynA_fx, Source::EffectsA},
                                                  {EBuffer::PnoB_fx, Source::EffectsB},
                                                  {EBuffer::SynB_fx, Source::EffectsB}};
    // The convert methods copy the enable parameter along with the settings, so an effect that is
    // off in the panel is written as off.
    for (const auto& [target, panel] : targets) {
        SelectBuffers(target, panel);
        (this->*effect.convert)();
    }
}

// A rotary speaker on the piano or synth becomes the amp model that imitates one.
void CBrallo4EffectsConverter::ConvertRotor()
{
    // The type list in ConvertAmp does not contain 7, so this model comes only from a rotor.
    constexpr int kRotaryAmp = 7;
    struct SPanel {
        Source panel;
        const char* message;
        EBuffer piano;
        EBuffer synth;
        bool enabled;
        int route;
    };
    SPanel panels[] = {{Source::EffectsA, "Enabling rotor on Organ A", EBuffer::PnoA_fx, EBuffer::SynA_fx, false, 0},
                       {Source::EffectsB, "Enabling rotor on Organ B", EBuffer::PnoB_fx, EBuffer::SynB_fx, false, 0}};
    // Both panels are read first, because the organ's switch and the messages depend on the two
    // together.
    for (SPanel& p : panels) {
        p.enabled = Get(p.panel, SourceParam::Param_Effects_kLeslieEnable) == 1;
        p.route = Get(p.panel, SourceParam::Param_Effects_kLeslieSrc);
    }

    const bool organ = (panels[0].enabled && panels[0].route == TO_ORGAN)
                       || (panels[1].enabled && panels[1].route == TO_ORGAN);
    // The organ switch needs one panel on and routed to the organ, so at most the other one can
    // raise a message. With A on the organ and B on the piano, both on, it is B's.
    if (organ)
        for (const SPanel& p : panels)
            if (p.enabled && p.route != TO_ORGAN)
                MinorIssue(p.message);
    Set(EBuffer::OrgCom, EParam::Edt_OrgCom_kEffectsLeslieEnable, organ ? 1 : 0);

    for (const SPanel& p : panels) {
        if (!p.enabled || (p.route != TO_PIANO && p.route != TO_SYNTH))
            continue;
        const EBuffer target = p.route == TO_PIANO ? p.piano : p.synth;
        Set(target, EParam::Edt_Effects_kAmpEnable, 1);
        // Replaces a type already converted: if panel A sends both amp type 2 and its rotor to the
        // piano, ConvertAmp writes 3 and this turns it into 7. The other amp settings stay as they
        // are.
        Set(target, EParam::Edt_Effects_kAmpTypeNew, kRotaryAmp);
    }
}

void CBrallo4EffectsConverter::ConvertMod1()
{
    Copy(EParam::Edt_Effects_kFx1Enable, SourceParam::Param_Effects_kFx1Enable);
    Map(EParam::Edt_Effects_kFx1Type, SourceParam::Param_Effects_kFx1Type, TypeMap({0, 2, 5, 8, 6, 7}));
    Copy(EParam::Edt_Effects_kFx1ClkEnable, SourceParam::Param_Effects_kFx1ClkEnable);
    // A count of 4 takes the named parameter and the three after it, so those must line up in both
    // enums.
    Copy(EParam::Edt_Effects_kFx1RateClkDiv, SourceParam::Param_Effects_kFx1RateClkDiv, 4);
    Copy(EParam::Edt_Effects_kFx1Amt, SourceParam::Param_Effects_kFx1Amt, 4);
}

void CBrallo4EffectsConverter::ConvertMod2()
{
    Copy(EParam::Edt_Effects_kFx2Enable, SourceParam::Param_Effects_kFx2Enable);
    Map(EParam::Edt_Effects_kFx2Type, SourceParam::Param_Effects_kFx2Type, TypeMap({0, 1, 3, 7, 4, 5}));
    // A single parameter here, unlike the rate of Mod 1, which is a run of four.
    Copy(EParam::Edt_Effects_kFx2Rate, SourceParam::Param_Effects_kFx2Rate);
    Copy(EParam::Edt_Effects_kFx2Amt, SourceParam::Param_Effects_kFx2Amt, 4);
}

void CBrallo4EffectsConverter::ConvertDelay()
{
    Copy(EParam::Edt_Effects_kDlyEnable, SourceParam::Param_Effects_kDlyEnable);
    Copy(EParam::Edt_Effects_kDlyClkEnable, SourceParam::Param_Effects_kDlyClkEnable);
    Copy(EParam::Edt_Effects_kDlyRateClkDiv, SourceParam::Param_Effects_kDlyRateClkDiv, 4);
    Copy(EParam::Edt_Effects_kDlyMix, SourceParam::Param_Effects_kDlyMix, 4);
    // The source names these feedback parameters differently. They are copied one at a time, so
    // their positions in the two enums need not match.
    Copy(EParam::Edt_Effects_kDlyFbkPingPong, SourceParam::Param_Effects_kDlyPingPong);
    Copy(EParam::Edt_Effects_kDlyFbkFilt, SourceParam::Param_Effects_kDlyFltType);
    Copy(EParam::Edt_Effects_kDlyFbkAmt, SourceParam::Param_Effects_kDlyFeedback);
    Copy(EParam::Edt_Effects_kDlyMode, SourceParam::Param_Effects_kDlyMode);
}

void CBrallo4EffectsConverter::ConvertAmp()
{
    Copy(EParam::Edt_Effects_kAmpEnable, SourceParam::Param_Effects_kAmpEnable);
    Map(EParam::Edt_Effects_kAmpTypeNew, SourceParam::Param_Effects_kAmpType, TypeMap({0, 1, 3, 5, 8, 9}));
    Copy(EParam::Edt_Effects_kAmpTreble, SourceParam::Param_Effects_kAmpTreble);
    Copy(EParam::Edt_Effects_kAmpMid, SourceParam::Param_Effects_kAmpMid);
    Copy(EParam::Edt_Effects_kAmpBass, SourceParam::Param_Effects_kAmpBass);
    Copy(EParam::Edt_Effects_kAmpMidFreq, SourceParam::Param_Effects_kAmpMidFreq, 4);
    Copy(EParam::Edt_Effects_kAmpDrive, SourceParam::Param_Effects_kAmpDrive, 4);
}

// Amounts are scaled in whole numbers, with the fraction cut off: 100 becomes 88, and 127 becomes
// 111 (11176 / 100). The same scaling applies to the three parameters after the amount.
void CBrallo4EffectsConverter::ConvertReverb()
{
    Copy(EParam::Edt_Effects_kRvbEnable, SourceParam::Param_Effects_kRvbEnable);
    // Six types fold into three: 0 and 1 become 4, 2 and 3 become 6, 4 and 5 become 8.
    Map(EParam::Edt_Effects_kRvbType, SourceParam::Param_Effects_kRvbType, TypeMap({4, 4, 6, 6, 8, 8}));
    // The Brallo 4's reverb is louder at the same amount.
    Map(EParam::Edt_Effects_kRvbAmt, SourceParam::Param_Effects_kRvbAmt,
        [](int amount) { return amount * 88 / 100; }, 4);
    // Only 1 gives color 2; any other value gives 0 and does not fail.
    Map(EParam::Edt_Effects_kRvbColor, SourceParam::Param_Effects_kRvbBright,
        [](int bright) { return bright == 1 ? 2 : 0; });
}

void CBrallo4EffectsConverter::ConvertCompressor()
{
    Copy(EParam::Edt_Effects_kCmpEnable, SourceParam::Param_Effects_kCmpEnable);
    Copy(EParam::Edt_Effects_kCmpAmt, SourceParam::Param_Effects_kCmpAmt);
    // Any response other than 0 becomes 1, so a 2 is accepted and turns into 1.
    Map(EParam::Edt_Effects_kCmpResponse, SourceParam::Param_Effects_kCmpResponse,
        [](int response) { return response == 0 ? 0 : 1; });
}

} // namespace programConverter::brallo4

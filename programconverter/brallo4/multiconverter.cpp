/*
 * Carries the program-wide settings in blocks: each SelectBuffers call names a target and a source
 * buffer, and the Copy and Map calls after it work on that pair until the next selection. Where
 * one source value is spread over several targets, or several source values are combined, Get and
 * Set name the buffer themselves. The last loop works out from the panel and slot switches which
 * layers play, and from that whether the organ, piano and synth sections are on.
 */
#include "programconverter/brallo4/multiconverter.h"

namespace programConverter::brallo4 {

void CBrallo4MultiConverter::Convert()
{
    m_section = "Global";

    SelectBuffers(EBuffer::MultiCom, Source::MultiCommon);
    Copy(EParam::Edt_Com_kTransposeEnable, SourceParam::Param_Com_kTransposeEnable);
    Copy(EParam::Edt_Com_kTransposeValue, SourceParam::Param_Com_kTransposeValue);
    Copy(EParam::Edt_Com_kMasterClockRate, SourceParam::Param_Com_kMasterClockRate);

    Copy(EParam::Edt_Com_kSplitEnabled, SourceParam::Param_Spl_kEnable);
    Copy(EParam::Edt_Com_kSplitEnabledLow, SourceParam::Param_Spl_kLowEnable);
    Copy(EParam::Edt_Com_kSplitEnabledMid, SourceParam::Param_Spl_kMidEnable);
    Copy(EParam::Edt_Com_kSplitEnabledHigh, SourceParam::Param_Spl_kHighEnable);
    Copy(EParam::Edt_Com_kSplitWidthLow, SourceParam::Param_Spl_kLowWidth);
    Copy(EParam::Edt_Com_kSplitWidthMid, SourceParam::Param_Spl_kMidWidth);
    Copy(EParam::Edt_Com_kSplitWidthHigh, SourceParam::Param_Spl_kHighWidth);
    // Split positions count from 1 on the Brallo 4.
    const auto nextPosition = [](int position) { return position + 1; };
    // A stored position of 0 becomes 1 and 5 becomes 6, while the widths and switches above go
    // over unchanged.
    Map(EParam::Edt_Com_kSplitPosLow, SourceParam::Param_Spl_kLowPos, nextPosition);
    Map(EParam::Edt_Com_kSplitPosMid, SourceParam::Param_Spl_kMidPos, nextPosition);
    Map(EParam::Edt_Com_kSplitPosHigh, SourceParam::Param_Spl_kHighPos, nextPosition);

    // The source stays the same but the target changes, so a new selection is needed before the
    // Edt_OrgCom_ fields are written.
    SelectBuffers(EBuffer::OrgCom, Source::MultiCommon);
    Copy(EParam::Edt_OrgCom_kLeslieRotorAngle, SourceParam::Param_Com_kLeslieRotorAngle);
    Copy(EParam::Edt_OrgCom_kLeslieHornAngle, SourceParam::Param_Com_kLeslieHornAngle);
    Copy(EParam::Edt_OrgCom_kEffectsLeslieDrv, SourceParam::Param_Effects_kLeslieDrv);
    // Four rotor speeds become slow and fast: only the fastest stays fast.
    Map(EParam::Edt_OrgCom_kEffectsLeslieSpeed, SourceParam::Param_Effects_kLeslieSpeed,
        [](int speed) { return speed == 3 ? 1 : 0; });
    Copy(EParam::Edt_OrgCom_kOrgPStickEnable, SourceParam::Param_Com_kOrgPStickEnable);

    // The stick switch sits in each layer's own buffer, hence a selection per layer. The piano and
    // synth converters write these fields too, and ConvertLayer takes the synth one from the
    // external panel when only that plays, so on a shared target the later write stands.
    SelectBuffers(EBuffer::PnoA, Source::PianoA);
    Copy(EParam::Edt_Pno_kPStickEnable, SourceParam::Param_Pno_kPitchStickEnable);
    SelectBuffers(EBuffer::PnoB, Source::PianoB);
    Copy(EParam::Edt_Pno_kPStickEnable, SourceParam::Param_Pno_kPitchStickEnable);
    SelectBuffers(EBuffer::SynA, Source::SynthCommonA);
    Copy(EParam::Edt_Syn_kPStickEnable, SourceParam::Param_Syn_kPitchStickEnable);
    SelectBuffers(EBuffer::SynB, Source::SynthCommonB);
    Copy(EParam::Edt_Syn_kPStickEnable, SourceParam::Param_Syn_kPitchStickEnable);

    // The source keeps one range for the whole program and the target one per synth layer, so the
    // value is written to all three.
    const int pitchStickRange = Get(Source::MultiCommon, SourceParam::Param_Syn_kPitchStickRange);
    for (EBuffer synth : {EBuffer::SynA, EBuffer::SynB, EBuffer::SynC})
        Set(synth, EParam::Edt_Syn_kPitchStickRange, pitchStickRange);

    struct SSection {
        EBuffer common;
        SourceParam enable;
        Source a;
        Source b;
        EParam layerEnable;
        EParam layerFocus;
        EParam sectionEnable;
    };
    const SSection sections[] = {
        {EBuffer::OrgCom, SourceParam::Param_Org_kEnable, Source::OrganA, Source::OrganB,
         EParam::Edt_OrgCom_kLayerEnableOrg_I_private, EParam::Edt_OrgCom_kLayerFocusOrg_I_private,
         EParam::Edt_Com_kSectionEnableOrg_I_private},
        {EBuffer::PnoCom, SourceParam::Param_Pno_kEnable, Source::PianoA, Source::PianoB,
         EParam::Edt_PnoCom_kLayerEnablePno_I_private, EParam::Edt_PnoCom_kLayerFocusPno_I_private,
         EParam::Edt_Com_kSectionEnablePno_I_private},
        {EBuffer::SynCom, SourceParam::Param_Syn_kEnable, Source::SynthCommonA, Source::SynthCommonB,
         EParam::Edt_SynCom_kLayerEnableSyn_I_private, EParam::Edt_SynCom_kLayerFocusSyn_I_private,
         EParam::Edt_Com_kSectionEnableSyn_I_private},
    };
    for (const SSection& section : sections) {
        // A layer plays when its panel is on and its slot is enabled (bit 0 slot A, bit 1 B).
        const int slots = Get(Source::MultiCommon, SourceParam::Param_Com_kSlotEnable);
        // Builds a two-bit mask: panel A on gives 1, panel B on gives 2, both give 3. Only an
        // enable of exactly 1 counts.
        int layers = (Get(section.a, section.enable) == 1 ? 1 : 0) + (Get(section.b, section.enable) == 1 ? 2 : 0);
        // With both panels on but only slot B enabled, 3 & 2 leaves 2, so layer B plays alone.
        layers &= slots & 0xFF;
        Set(section.common, section.layerEnable, layers);
        Set(section.common, section.layerFocus, Get(Source::MultiCommon, SourceParam::Param_Com_kSlotFocus));
        // A section whose panels are on but whose slots are disabled ends up with mask 0 and is
        // switched off.
        Set(EBuffer::MultiCom, section.sectionEnable, layers != 0 ? 1 : 0);
    }
}

} // namespace programConverter::brallo4

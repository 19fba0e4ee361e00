/*
 * Fills the two organ layers in two passes over one table: the first writes each layer's zone,
 * octave, sustain and model, the second the sound of the preset the panel has in focus. Each table
 * row ties a panel to its three target buffers and its two source presets, so both panels run
 * through the same code. The levels and the vibrato type go to the shared OrgCom buffer instead,
 * where separate fields tell the layers or the models apart.
 */
#include "programconverter/brallo4/organconverter.h"

namespace programConverter::brallo4 {

void CBrallo4OrganConverter::Convert()
{
    CopyLayerLevel("Organ A", EBuffer::OrgCom, Source::OrganA, EParam::Edt_OrgCom_kLayerLevelOrgA,
                   SourceParam::Param_Org_kLevel);
    CopyLayerLevel("Organ B", EBuffer::OrgCom, Source::OrganB, EParam::Edt_OrgCom_kLayerLevelOrgB,
                   SourceParam::Param_Org_kLevel);

    struct SPanel {
        const char* section;
        EBuffer layer;
        EBuffer drawbars;
        EBuffer vibratoPercussion;
        Source panel;
        Source firstPreset;
        Source secondPreset;
    };
    const SPanel panels[] = {
        {"Organ A", EBuffer::OrgA_buf, EBuffer::OrgA_drawbar, EBuffer::OrgA_vibperc, Source::OrganA, Source::PresetIA,
         Source::PresetIIA},
        {"Organ B", EBuffer::OrgB_buf, EBuffer::OrgB_drawbar, EBuffer::OrgB_vibperc, Source::OrganB, Source::PresetIB,
         Source::PresetIIB},
    };
    for (const SPanel& panel : panels) {
        m_section = panel.section;
        SelectBuffers(panel.layer, panel.panel);
        Map(EParam::Edt_Org_kKbZone, SourceParam::Param_Org_kKbZone, [this](int zone) { return MapKeyboardZone(zone); });
        Copy(EParam::Edt_Org_kOctaveShift, SourceParam::Param_Org_kOctaveShift);
        Copy(EParam::Edt_Org_kSustainEnable, SourceParam::Param_Org_kSustainEnable);
        Map(EParam::Edt_Org_kModel, SourceParam::Param_Org_kModel, KeepUpTo(4));
    }

    for (const SPanel& panel : panels) {
        m_section = panel.section;
        // The layer gets the preset the panel shows.
        const int focus = Get(panel.panel, SourceParam::Param_Org_kPresetFocus);
        // Values outside 0 to 3 go to Unconvertible first, because the parity test below would
        // accept them: 5 % 2 is 1 and would pick the second preset.
        if (focus < 0 || focus > 3)
            Unconvertible(panel.panel, SourceParam::Param_Org_kPresetFocus, focus);
        // Focus 0 and 2 give the first preset, 1 and 3 the second.
        const Source preset = focus % 2 == 0 ? panel.firstPreset : panel.secondPreset;

        // The drawbars' base values; their morph amounts are not carried.
        SelectBuffers(panel.drawbars, preset);
        Copy(EParam::Edt_Org_Preset_kDb1, SourceParam::Param_Preset_kDb1);
        Copy(EParam::Edt_Org_Preset_kDb2, SourceParam::Param_Preset_kDb2);
        Copy(EParam::Edt_Org_Preset_kDb3, SourceParam::Param_Preset_kDb3);
        Copy(EParam::Edt_Org_Preset_kDb4, SourceParam::Param_Preset_kDb4);
        Copy(EParam::Edt_Org_Preset_kDb5, SourceParam::Param_Preset_kDb5);
        Copy(EParam::Edt_Org_Preset_kDb6, SourceParam::Param_Preset_kDb6);
        Copy(EParam::Edt_Org_Preset_kDb7, SourceParam::Param_Preset_kDb7);
        Copy(EParam::Edt_Org_Preset_kDb8, SourceParam::Param_Preset_kDb8);
        Copy(EParam::Edt_Org_Preset_kDb9, SourceParam::Param_Preset_kDb9);

        // The same preset also feeds the layer's other sound buffer, so only the target of the
        // selection changes.
        SelectBuffers(panel.vibratoPercussion, preset);
        Copy(EParam::Edt_Org_Preset_kVibratoEnable, SourceParam::Param_Preset_kVibratoEnable);
        Copy(EParam::Edt_Org_Preset_kB3PercEnable, SourceParam::Param_Preset_kB3PercEnable);
        Copy(EParam::Edt_Org_Preset_kB3PercHarmonic, SourceParam::Param_Preset_kB3PercHarmonic);
        Copy(EParam::Edt_Org_Preset_kB3PercSpeed, SourceParam::Param_Preset_kB3PercSpeed);
        Copy(EParam::Edt_Org_Preset_kB3PercLevel, SourceParam::Param_Preset_kB3PercLevel);

        // The one vibrato type of the Brallo 3 goes to the type of the panel's organ model;
        // the models without a vibrato take none.
        SelectBuffers(EBuffer::OrgCom, Source::MultiCommon);
        // Both panels write to the one OrgCom buffer: with models 0 and 1 they fill two different
        // fields, with equal models the same field twice from the same source value. The model is
        // read with the panel named, because the selection now points at MultiCommon.
        switch (Get(panel.panel, SourceParam::Param_Org_kModel)) {
        case 0:
            // Each model's type field has its own limit for KeepUpTo: 5 here, 2 and 3 in the cases
            // below.
            Map(EParam::Edt_OrgCom_kVibratoTypeB3, SourceParam::Param_Com_kOrgVibratoType, KeepUpTo(5));
            break;
        case 1:
            Map(EParam::Edt_OrgCom_kVibratoTypeVox, SourceParam::Param_Com_kOrgVibratoType, KeepUpTo(2));
            break;
        case 2:
            Map(EParam::Edt_OrgCom_kVibratoTypeFarfisa, SourceParam::Param_Com_kOrgVibratoType, KeepUpTo(3));
            break;
        default:
            break;
        }
    }
}

} // namespace programConverter::brallo4

/*
 * Carries the external MIDI settings of the two source panels over to the buffers of Synth A and
 * Synth B. The settings are copied in any case; only the enable switch depends on whether the
 * panel's own synth occupies its slot.
 */
#include "programconverter/brallo4/externconverter.h"

namespace programConverter::brallo4 {

void CBrallo4ExternConverter::Convert()
{
    struct SPanel {
        const char* section;
        EBuffer target;
        Source source;
        Source synth;
        int slotBit;
    };
    for (const SPanel& panel : {SPanel {"Synth A", EBuffer::SynA, Source::ExternA, Source::SynthCommonA, 0},
                                SPanel {"Synth B", EBuffer::SynB, Source::ExternB, Source::SynthCommonB, 1}}) {
        // The report has no section for the external part, so its messages go under the synth
        // whose buffer it is written to.
        m_section = panel.section;
        SelectBuffers(panel.target, panel.source);
        Copy(EParam::Edt_Ext_kModWheelEnable, SourceParam::Param_Ext_kModWheelEnable);
        Copy(EParam::Edt_Ext_kAftertouchEnable, SourceParam::Param_Ext_kAftertouchEnable);
        Copy(EParam::Edt_Ext_kCtrlPedalEnable, SourceParam::Param_Ext_kCtrlPedalEnable);
        Copy(EParam::Edt_Ext_kSwellPedalEnable, SourceParam::Param_Ext_kSwellPedalEnable);
        Copy(EParam::Edt_Ext_kSendOnLoad, SourceParam::Param_Ext_kSendOnLoadCC);
        Copy(EParam::Edt_Ext_kBCValue_LSB, SourceParam::Param_Ext_kBCValue_LSB);
        Copy(EParam::Edt_Ext_kBCValue_MSB, SourceParam::Param_Ext_kBCValue_MSB);
        Copy(EParam::Edt_Ext_kPCValue, SourceParam::Param_Ext_kPCValue);
        Copy(EParam::Edt_Ext_kVolPedalEnable, SourceParam::Param_Ext_kVolPedalEnable);
        // A layer plays either its synth or the external part; where the panel's own synth
        // plays in its slot, the external part stays off.
        const int slots = Get(Source::MultiCommon, SourceParam::Param_Com_kSlotEnable);
        const int synth = Get(panel.synth, SourceParam::Param_Syn_kEnable);
        // Shifting the synth's 0 or 1 by slotBit gives the panel's bit in slots. With slots at 2
        // and both synths on, panel A tests 2 & 1, which is 0, and copies; panel B tests 2 & 2 and
        // skips. A synth that is off gives 0, so the switch is copied.
        if ((slots & (synth << panel.slotBit)) == 0)
            Copy(EParam::Edt_Ext_kEnable, SourceParam::Param_Ext_kEnable);
    }
}

} // namespace programConverter::brallo4

/*
 * Copies the state shared by the synth layers, then each layer by name. The combined decay/release
 * value is the exception: it becomes two target parameters through WriteEnvelope, with
 * ReleaseSetting supplying the release of positive values.
 */
#include "programconverter/ostra2tolunder6/synthconverter.h"

#include <utility>

namespace programConverter::ostra2ToLunder6 {

// Scales linearly, where the Lunder 5 converter uses a table: 1 gives 2, 30 gives 63 and 60 gives
// 127.
int CSynthConverter::ReleaseSetting(int value)
{
    return value >= 1 && value <= 60 ? value * 127 / 60 : kNoRelease;
}

void CSynthConverter::Convert()
{
    m_section = "Global";
    SelectBuffer(EBuffer::SynCom);
    CopySame({OSTRA2_SAME(Edt_SynCom_kLayerFocus_private), OSTRA2_SAME(Edt_SynCom_kLayerEnable_private)});
    Set(EParam::Edt_SynCom_kEffectsSectionModeSyn_private, 0);

    for (auto [section, layer] : {std::pair {"Synth A", EBuffer::SynA}, std::pair {"Synth B", EBuffer::SynB}}) {
        m_section = section;
        SelectBuffer(layer);
        CopySame({OSTRA2_SAME(Edt_Syn_kLayerLevel), OSTRA2_SAME(Edt_Syn_kSmpId),
                  OSTRA2_SAME(Edt_Syn_kSmpNameHash_Private), OSTRA2_SAME(Edt_Syn_kKbdZone),
                  OSTRA2_SAME(Edt_Syn_kOctaveShift), OSTRA2_SAME(Edt_Syn_kSustainPedalEnable),
                  OSTRA2_SAME(Edt_Syn_kVolumePedalEnable), OSTRA2_SAME(Edt_Syn_kVibratoButtonEnable),
                  OSTRA2_SAME(Edt_Syn_kVibMode), OSTRA2_SAME(Edt_Syn_kVibDly_obsolete), OSTRA2_SAME(Edt_Syn_kVoiceMode),
                  OSTRA2_SAME(Edt_Syn_kGlideRate), OSTRA2_SAME(Edt_Syn_kOscUnison), OSTRA2_SAME(Edt_Syn_kAmpEnvAtk),
                  OSTRA2_SAME(Edt_Syn_kDynamics), OSTRA2_SAME(Edt_Syn_kVibRate), OSTRA2_SAME(Edt_Syn_kVibAmt),
                  OSTRA2_SAME(Edt_Syn_kVibDly)});
        // Writes into the layer selected above. A value outside -60 to 60 fails the converter, and
        // 0 is reported as a minor issue.
        WriteEnvelope(Get(SourceParam::Edt_Syn_kAmpEnvDcyRls), ReleaseSetting);
    }
}

} // namespace programConverter::ostra2ToLunder6

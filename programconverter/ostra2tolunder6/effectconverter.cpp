/*
 * Copies the effects of the four layers, buffer by buffer, with one parameter list for all of
 * them. No value is changed or checked against a range here. Only the reverb amount is carried per
 * layer; the reverb's type, color and other shared settings are copied by CMultiConverter.
 */
#include "programconverter/ostra2tolunder6/effectconverter.h"

namespace programConverter::ostra2ToLunder6 {

void CEffectConverter::Convert()
{
    m_section = "Effects";
    for (EBuffer effects : {EBuffer::PnoFxA, EBuffer::PnoFxB, EBuffer::SynFxA, EBuffer::SynFxB}) {
        SelectBuffer(effects);
        // Each entry pairs the target's index with the source's index of the same name, because
        // the indices differ between the formats. A parameter left out of this list is not written
        // by this converter.
        CopySame({OSTRA2_SAME(Edt_Effects_kFx1Enable), OSTRA2_SAME(Edt_Effects_kFx1Rate),
                  OSTRA2_SAME(Edt_Effects_kFx1Amt), OSTRA2_SAME(Edt_Effects_kFx1Type),
                  OSTRA2_SAME(Edt_Effects_kFx1PedalEnable), OSTRA2_SAME(Edt_Effects_kFx2Enable),
                  OSTRA2_SAME(Edt_Effects_kFx2Rate), OSTRA2_SAME(Edt_Effects_kFx2Amt),
                  OSTRA2_SAME(Edt_Effects_kFx2Type), OSTRA2_SAME(Edt_Effects_kFx2Mono),
                  OSTRA2_SAME(Edt_Effects_kEqEnable), OSTRA2_SAME(Edt_Effects_kEqTreble),
                  OSTRA2_SAME(Edt_Effects_kEqMid), OSTRA2_SAME(Edt_Effects_kEqBass),
                  OSTRA2_SAME(Edt_Effects_kEqMidFreq), OSTRA2_SAME(Edt_Effects_kDlyEnable),
                  OSTRA2_SAME(Edt_Effects_kDlyRate), OSTRA2_SAME(Edt_Effects_kDlyMix),
                  OSTRA2_SAME(Edt_Effects_kDlyPingPong), OSTRA2_SAME(Edt_Effects_kDlyFltType),
                  OSTRA2_SAME(Edt_Effects_kDlyFeedback), OSTRA2_SAME(Edt_Effects_kDlyFlam),
                  OSTRA2_SAME(Edt_Effects_kAmpEnable), OSTRA2_SAME(Edt_Effects_kAmpDrive),
                  OSTRA2_SAME(Edt_Effects_kAmpType), OSTRA2_SAME(Edt_Effects_kAmpAltTone),
                  OSTRA2_SAME(Edt_Effects_kCmpEnable), OSTRA2_SAME(Edt_Effects_kCmpAmt),
                  OSTRA2_SAME(Edt_Effects_kRvbAmt)});
    }
}

} // namespace programConverter::ostra2ToLunder6

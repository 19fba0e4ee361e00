/*
 * Copies the state shared by the piano layers, then each layer from its buffer into the one of the
 * same name. Values pass unchanged, apart from two constants that do not come from the source.
 */
#include "programconverter/ostra2tolunder6/pianoconverter.h"

#include <utility>

namespace programConverter::ostra2ToLunder6 {

void CPianoConverter::Convert()
{
    m_section = "Global";
    SelectBuffer(EBuffer::PnoCom);
    CopySame({OSTRA2_SAME(Edt_PnoCom_kLayerFocus_private), OSTRA2_SAME(Edt_PnoCom_kLayerEnable_private)});
    // Goes into PnoCom, the buffer still selected here; it has to stay ahead of the loop, which
    // selects the layer buffers.
    Set(EParam::Edt_PnoCom_kEffectsSectionModePno_private, 0);

    for (auto [section, layer] : {std::pair {"Piano A", EBuffer::PnoA}, std::pair {"Piano B", EBuffer::PnoB}}) {
        m_section = section;
        SelectBuffer(layer);
        // The piano's name hash goes as it is: both models name their pianos alike.
        CopySame({OSTRA2_SAME(Edt_Pno_kLayerLevel), OSTRA2_SAME(Edt_Pno_kKbdZone), OSTRA2_SAME(Edt_Pno_kOctaveShift),
                  OSTRA2_SAME(Edt_Pno_kSustainPedalEnable), OSTRA2_SAME(Edt_Pno_kVolumePedalEnable),
                  OSTRA2_SAME(Edt_Pno_kBank), OSTRA2_SAME(Edt_Pno_kEntry), OSTRA2_SAME(Edt_Pno_kVariation),
                  OSTRA2_SAME(Edt_Pno_kNameHash_Private), OSTRA2_SAME(Edt_Pno_kPedalNoise),
                  OSTRA2_SAME(Edt_Pno_kKbdTouch), OSTRA2_SAME(Edt_Pno_kUnison), OSTRA2_SAME(Edt_Pno_kDynComp),
                  OSTRA2_SAME(Edt_Pno_kEq)});
        // Written for both layers, whatever the source holds.
        Set(EParam::Edt_Pno_kAcoustic, 1);
    }
}

} // namespace programConverter::ostra2ToLunder6

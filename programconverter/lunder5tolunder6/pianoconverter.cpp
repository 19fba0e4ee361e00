/*
 * Carries both piano layers through one loop, each from its own source buffer into the matching
 * target buffer. Most values are copied unchanged; the keyboard zone and the timbre go through a
 * mapping, since their values can differ between the models.
 */
#include "programconverter/lunder5tolunder6/pianoconverter.h"

#include <tuple>

namespace programConverter::lunder5ToLunder6 {

void CPianoConverter::Convert()
{
    // The section names must match those AddLunder6Sections puts in the report. Section and
    // buffers change together at the top of each turn, before the first copy.
    for (auto [section, target, source] : {std::tuple {"Piano A", EBuffer::PnoA, Source::PianoA},
                                           std::tuple {"Piano B", EBuffer::PnoB, Source::PianoB}}) {
        m_section = section;
        SelectBuffers(target, source);
        Copy(EParam::Edt_Pno_kLayerLevel, SourceParam::Edt_Pno_kLevel);
        Copy(EParam::Edt_Pno_kOctaveShift, SourceParam::Edt_Pno_kOctaveShift);
        Copy(EParam::Edt_Pno_kBank, SourceParam::Edt_Pno_kBank);
        Copy(EParam::Edt_Pno_kEntry, SourceParam::Edt_Pno_kEntry);
        Copy(EParam::Edt_Pno_kVariation, SourceParam::Edt_Pno_kVariation);
        // Both models name their pianos alike: the hash goes as it is.
        Copy(EParam::Edt_Pno_kNameHash_Private, SourceParam::Edt_Pno_kNameHash_Private);
        Copy(EParam::Edt_Pno_kSustainPedalEnable, SourceParam::Edt_Pno_kSustainEnable);
        Copy(EParam::Edt_Pno_kVolumePedalEnable, SourceParam::Edt_Pno_kControlEnable);
        Copy(EParam::Edt_Pno_kAcoustic, SourceParam::Edt_Pno_kAcoustic);
        Copy(EParam::Edt_Pno_kKbdTouch, SourceParam::Edt_Pno_kKbdTouch);
        Copy(EParam::Edt_Pno_kPedalNoise, SourceParam::Edt_Pno_kPedalNoise);
        Copy(EParam::Edt_Pno_kDynComp, SourceParam::Edt_Pno_kDynComp_revB);
        Map(EParam::Edt_Pno_kKbdZone, SourceParam::Edt_Pno_kKbZone, MapKeyboardZone);
        // Timbres 0 to 7 keep their number as the equalizer setting; anything else, such as 8,
        // falls back to 0 without a message.
        Map(EParam::Edt_Pno_kEq, SourceParam::Edt_Pno_kTimbre,
            [](int timbre) { return timbre >= 0 && timbre <= 7 ? timbre : 0; });
    }
}

} // namespace programConverter::lunder5ToLunder6

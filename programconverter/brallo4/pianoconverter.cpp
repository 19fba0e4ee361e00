/*
 * Carries both piano panels through one loop, each pass selecting a layer buffer and its panel so
 * that the calls after it need no buffer names. Most fields go over unchanged, while the zone, the
 * name hash, the touch and the equaliser are translated. The levels are written separately, since
 * both live in the common PnoCom buffer.
 */
#include "programconverter/brallo4/pianoconverter.h"

namespace programConverter::brallo4 {

void CBrallo4PianoConverter::Convert()
{
    CopyLayerLevel("Piano A", EBuffer::PnoCom, Source::PianoA, EParam::Edt_PnoCom_kLayerLevelPnoA,
                   SourceParam::Param_Pno_kLevel);
    CopyLayerLevel("Piano B", EBuffer::PnoCom, Source::PianoB, EParam::Edt_PnoCom_kLayerLevelPnoB,
                   SourceParam::Param_Pno_kLevel);

    struct SPanel {
        const char* section;
        EBuffer target;
        Source source;
    };
    for (const SPanel& panel : {SPanel {"Piano A", EBuffer::PnoA, Source::PianoA},
                                SPanel {"Piano B", EBuffer::PnoB, Source::PianoB}}) {
        m_section = panel.section;
        SelectBuffers(panel.target, panel.source);
        Map(EParam::Edt_Pno_kKbZone, SourceParam::Param_Pno_kKbZone, [this](int zone) { return MapKeyboardZone(zone); });
        Copy(EParam::Edt_Pno_kOctaveShift, SourceParam::Param_Pno_kOctaveShift);
        Copy(EParam::Edt_Pno_kPStickEnable, SourceParam::Param_Pno_kPitchStickEnable);
        Copy(EParam::Edt_Pno_kSustainEnable, SourceParam::Param_Pno_kSustainEnable);
        Copy(EParam::Edt_Pno_kBank, SourceParam::Param_Pno_kBank);
        Copy(EParam::Edt_Pno_kEntry, SourceParam::Param_Pno_kEntry);
        Copy(EParam::Edt_Pno_kVariation, SourceParam::Param_Pno_kVariation);

        // The hash goes through Identify, so the layer gets the value that call returns and not a
        // plain copy.
        Set(EParam::Edt_Pno_kNameHash_Private, Identify(Get(SourceParam::Param_Pno_kNameHash_Private), "piano"));

        Copy(EParam::Edt_Pno_kAcoustic, SourceParam::Param_Pno_kAcoustic);
        Copy(EParam::Edt_Pno_kPedalNoise, SourceParam::Param_Pno_kPedalNoise);
        // Four touch values become three: 0 stays 0, 2 and 3 both give 2, and 1 or an unexpected
        // value gives 1.
        Map(EParam::Edt_Pno_kKbdTouch, SourceParam::Param_Pno_kKbdTouch, [](int touch) {
            switch (touch) {
            case 0: return 0;
            case 2:
            case 3: return 2;
            default: return 1;
            }
        });

        // The equaliser settings a piano bank offers: bank 3 keeps all eight, bank 2 the
        // first six, the others the first four; the rest fall back to the first.
        const int bank = Get(SourceParam::Param_Pno_kBank);
        // The highest setting that survives is held in kept. With bank 2, setting 5 stays 5 and 6
        // becomes 0; a bank outside 0 to 5 leaves kept at -1, so settings from 0 up become 0.
        Map(EParam::Edt_Pno_kEq, SourceParam::Param_Pno_kEq, [bank](int eq) {
            int kept = -1;
            if (bank == 3)
                kept = 7;
            else if (bank == 2)
                kept = 5;
            else if (bank >= 0 && bank <= 5)
                kept = 3;
            return eq <= kept ? eq : 0;
        });
    }
}

} // namespace programConverter::brallo4

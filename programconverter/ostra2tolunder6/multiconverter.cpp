/*
 * Carries the program-wide settings within one buffer. Parameters with the same meaning on both
 * sides are copied as a list; the split position is handled apart because it may have to be
 * lowered, and two effect settings are written as constants.
 */
#include "programconverter/ostra2tolunder6/multiconverter.h"

namespace programConverter::ostra2ToLunder6 {

namespace {

// The highest split position of a Lunder 6 (F6).
constexpr int kLastSplitPosition = 8;

} // namespace

void CMultiConverter::Convert()
{
    m_section = "Global";
    SelectBuffer(EBuffer::MultiCom);
    CopySame({OSTRA2_SAME(Edt_Com_kSplitEnable), OSTRA2_SAME(Edt_Com_kSplitWidth),
              OSTRA2_SAME(Edt_Com_kTransposeEnable), OSTRA2_SAME(Edt_Com_kTransposeValue),
              OSTRA2_SAME(Edt_Com_kEffectsEqGlobal), OSTRA2_SAME(Edt_Com_kEffectsDlyGlobal),
              OSTRA2_SAME(Edt_Com_kEffectsCmpGlobal), OSTRA2_SAME(Edt_Com_kEffectsRvbPerLayer),
              OSTRA2_SAME(Edt_Com_kEffectsRvbEnable), OSTRA2_SAME(Edt_Com_kEffectsRvbColor),
              OSTRA2_SAME(Edt_Com_kEffectsRvbType), OSTRA2_SAME(Edt_Com_kEffectsRvbPreDelay),
              OSTRA2_SAME(Edt_Com_kEffectsRvbChorale)});

    // Positions up to 8 pass unchanged. A 9 becomes 8 and is reported as a minor issue, so the
    // program still converts.
    int position = Get(SourceParam::Edt_Com_kSplitPosition);
    if (position > kLastSplitPosition) {
        position = kLastSplitPosition;
        MinorIssue("Mapping splitpoint from C7 to F6");
    }
    Set(EParam::Edt_Com_kSplitPosition, position);

    // Both are set to 1 whatever the source holds.
    Set(EParam::Edt_Com_kFxEnable, 1);
    Set(EParam::Edt_Com_kFxSectionFocus_private, 1);
}

} // namespace programConverter::ostra2ToLunder6

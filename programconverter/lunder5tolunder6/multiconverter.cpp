/*
 * Spreads the one common buffer of the source over three target buffers: piano layer state, synth
 * layer state and the split. Each copy works on the pair of buffers selected last, so the
 * selections must stay ahead of their copies.
 */
#include "programconverter/lunder5tolunder6/multiconverter.h"

#include <algorithm>

namespace programConverter::lunder5ToLunder6 {

void CMultiConverter::Convert()
{
    m_section = "Global";
    SelectBuffers(EBuffer::PnoCom, Source::MultiCom);
    Copy(EParam::Edt_PnoCom_kLayerEnable_private, SourceParam::Edt_Com_kSlotPnoEnable);
    Copy(EParam::Edt_PnoCom_kLayerFocus_private, SourceParam::Edt_Com_kSlotPnoFocus);
    SelectBuffers(EBuffer::SynCom, Source::MultiCom);
    Copy(EParam::Edt_SynCom_kLayerEnable_private, SourceParam::Edt_Com_kSlotSynEnable);
    Copy(EParam::Edt_SynCom_kLayerFocus_private, SourceParam::Edt_Com_kSlotSynFocus);

    // A stored split position of 0 becomes 1 and 7 becomes 8; 8 would become 9 and is held at 8.
    SelectBuffers(EBuffer::MultiCom, Source::MultiCom);
    // Split positions count one further on the Lunder 6, which ends a position earlier.
    Set(EParam::Edt_Com_kSplitPosition, std::min(Get(SourceParam::Edt_Com_kSplPos) + 1, 8));
    Copy(EParam::Edt_Com_kSplitWidth, SourceParam::Edt_Com_kSplWidth);
    // Only mode 1 turns the split on; any other value leaves it off.
    Map(EParam::Edt_Com_kSplitEnable, SourceParam::Edt_Com_kSplMode, [](int mode) { return mode == 1 ? 1 : 0; });
}

} // namespace programConverter::lunder5ToLunder6

/*
 * Writes the note messages as frames and reads them back, with one template body for the four note
 * codes; Read takes the three values in the order in which Write puts them.
 */
#include "tavik/protocol/midix/midixmessages.h"

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"

namespace Tavik::Protocol::MIDIX {

template <int32_t Code>
uint32_t CNoteMsg<Code>::Write(CBitStreamO& stream)
{
    WriteHeader(stream, Code);
    stream.WriteU32(m_first);
    stream.WriteU32(m_second);
    stream.WriteU32(m_third);
    return WriteTrailer(stream);
}

template <int32_t Code>
uint32_t CNoteMsg<Code>::Read(CBitStreamI& stream)
{
    ReadHeader(stream, Code);
    m_first = stream.ReadU32();
    m_second = stream.ReadU32();
    m_third = stream.ReadU32();
    return ReadTrailer(stream);
}

// The bodies above are visible only here, so a note code without its line below would fail to
// link.
template class CNoteMsg<CODE_NOTE_ON>;
template class CNoteMsg<CODE_REQ_NOTE_ON>;
template class CNoteMsg<CODE_NOTE_OFF>;
template class CNoteMsg<CODE_REQ_NOTE_OFF>;

} // namespace Tavik::Protocol::MIDIX

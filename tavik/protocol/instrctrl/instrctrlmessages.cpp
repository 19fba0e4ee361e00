/*
 * Writes and parses the instrument control messages that carry fields. A Write and its Read mirror
 * each other: the header with the message's code, the fields in the same order and width, then the
 * trailer, whose result is returned. Nothing but that matching order ties the halves together, so
 * a change to one needs the same change in the other. Names and note maps go through shared
 * helpers, and two class templates serve messages that differ only in their code.
 */
#include "tavik/protocol/instrctrl/instrctrlmessages.h"

#include <string_view>

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/protocolbase.h"

namespace Tavik::Protocol::InstrCtrl {

namespace {

// A name field holds a C text: what follows a zero byte is not part of it.
void WriteName(CBitStreamO& stream, const std::string& name)
{
    // The view is built from c_str(), so it ends at the first zero byte even if the string is
    // longer: the five bytes a, b, zero, c, d are written as ab.
    stream.WriteString(std::string_view(name.c_str()), kNameField);
}

// The limit is one below the field size that WriteName passes; both derive from kNameField and so
// change together.
std::string ReadName(CBitStreamI& stream) { return stream.ReadString(kNameField - 1); }

void WriteMap(CBitStreamO& stream, const SNoteMap& values)
{
    // No count precedes the values, so the reader must hold a map with the same number of entries.
    // The cast keeps the bits: -1 travels as 0xFFFFFFFF.
    for (int32_t value : values)
        stream.WriteU32(static_cast<uint32_t>(value));
}

void ReadMap(CBitStreamI& stream, SNoteMap& values)
{
    // Reads as many values as the map has entries, and as signed numbers, so 0xFFFFFFFF becomes -1
    // again.
    for (int32_t& value : values)
        value = stream.ReadInt32();
}

} // namespace

uint32_t CReqSetInstr::Write(CBitStreamO& stream)
{
    WriteHeader(stream, CODE_REQ_SET_INSTR);
    WriteName(stream, m_name);
    return WriteTrailer(stream);
}

uint32_t CReqSetInstr::Read(CBitStreamI& stream)
{
    ReadHeader(stream, CODE_REQ_SET_INSTR);
    m_name = ReadName(stream);
    return ReadTrailer(stream);
}

uint32_t CRpyGetInstr::Write(CBitStreamO& stream)
{
    WriteHeader(stream, CODE_RPY_GET_INSTR);
    // The name follows whatever the status is, so a reply that reports a failure has the same
    // layout.
    stream.WriteU8(m_status);
    WriteName(stream, m_name);
    return WriteTrailer(stream);
}

uint32_t CRpyGetInstr::Read(CBitStreamI& stream)
{
    ReadHeader(stream, CODE_RPY_GET_INSTR);
    m_status = stream.ReadU8();
    m_name = ReadName(stream);
    return ReadTrailer(stream);
}

uint32_t CReqSetInstrParam::Write(CBitStreamO& stream)
{
    WriteHeader(stream, CODE_REQ_SET_INSTR_PARAM);
    stream.WriteU8(m_parameter);
    stream.WriteU32(m_value);
    return WriteTrailer(stream);
}

uint32_t CReqSetInstrParam::Read(CBitStreamI& stream)
{
    ReadHeader(stream, CODE_REQ_SET_INSTR_PARAM);
    m_parameter = stream.ReadU8();
    m_value = stream.ReadU32();
    return ReadTrailer(stream);
}

// One body for the queries that carry a parameter number alone; Code reaches the wire through the
// header.
template <int32_t Code>
uint32_t CParamQuery<Code>::Write(CBitStreamO& stream)
{
    WriteHeader(stream, Code);
    stream.WriteU8(m_parameter);
    return WriteTrailer(stream);
}

template <int32_t Code>
uint32_t CParamQuery<Code>::Read(CBitStreamI& stream)
{
    ReadHeader(stream, Code);
    m_parameter = stream.ReadU8();
    return ReadTrailer(stream);
}

// The member bodies are in this source file, so a Code used elsewhere needs its instantiation
// here, or the program does not link.
template class CParamQuery<CODE_QRY_GET_INSTR_PARAM>;
template class CParamQuery<CODE_QRY_GET_NOTE_PARAM_MAP>;

template <int32_t Code>
uint32_t CValueReply<Code>::Write(CBitStreamO& stream)
{
    WriteHeader(stream, Code);
    stream.WriteU8(m_status);
    // Sent for a failure status too, which lets Read take both fields without a test.
    stream.WriteU32(m_value);
    return WriteTrailer(stream);
}

template <int32_t Code>
uint32_t CValueReply<Code>::Read(CBitStreamI& stream)
{
    ReadHeader(stream, Code);
    m_status = stream.ReadU8();
    m_value = stream.ReadU32();
    return ReadTrailer(stream);
}

// As with CParamQuery, another reply code needs its own line here.
template class CValueReply<CODE_RPY_GET_INSTR_PARAM>;
template class CValueReply<CODE_RPY_GET_NOTE_PARAM>;

uint32_t CReqSetNoteParam::Write(CBitStreamO& stream)
{
    WriteHeader(stream, CODE_REQ_SET_NOTE_PARAM);
    // The note goes before the parameter, as in CQryGetNoteParam. Both are single bytes, so
    // swapping them in one half would still parse, with the two values exchanged.
    stream.WriteU8(m_note);
    stream.WriteU8(m_parameter);
    stream.WriteU32(m_value);
    return WriteTrailer(stream);
}

uint32_t CReqSetNoteParam::Read(CBitStreamI& stream)
{
    ReadHeader(stream, CODE_REQ_SET_NOTE_PARAM);
    m_note = stream.ReadU8();
    m_parameter = stream.ReadU8();
    m_value = stream.ReadU32();
    return ReadTrailer(stream);
}

uint32_t CQryGetNoteParam::Write(CBitStreamO& stream)
{
    WriteHeader(stream, CODE_QRY_GET_NOTE_PARAM);
    stream.WriteU8(m_note);
    stream.WriteU8(m_parameter);
    return WriteTrailer(stream);
}

uint32_t CQryGetNoteParam::Read(CBitStreamI& stream)
{
    ReadHeader(stream, CODE_QRY_GET_NOTE_PARAM);
    m_note = stream.ReadU8();
    m_parameter = stream.ReadU8();
    return ReadTrailer(stream);
}

uint32_t CReqSetNoteParamMap::Write(CBitStreamO& stream)
{
    WriteHeader(stream, CODE_REQ_SET_NOTE_PARAM_MAP);
    stream.WriteU8(m_parameter);
    WriteMap(stream, m_values);
    return WriteTrailer(stream);
}

uint32_t CReqSetNoteParamMap::Read(CBitStreamI& stream)
{
    ReadHeader(stream, CODE_REQ_SET_NOTE_PARAM_MAP);
    m_parameter = stream.ReadU8();
    ReadMap(stream, m_values);
    return ReadTrailer(stream);
}

uint32_t CRpyGetNoteParamMap::Write(CBitStreamO& stream)
{
    WriteHeader(stream, CODE_RPY_GET_NOTE_PARAM_MAP);
    // The reply does not name the parameter, so the receiver has to know from its own query which
    // map this is.
    stream.WriteU8(m_status);
    WriteMap(stream, m_values);
    return WriteTrailer(stream);
}

uint32_t CRpyGetNoteParamMap::Read(CBitStreamI& stream)
{
    ReadHeader(stream, CODE_RPY_GET_NOTE_PARAM_MAP);
    m_status = stream.ReadU8();
    ReadMap(stream, m_values);
    return ReadTrailer(stream);
}

// Write and Read both ask here, so the extra byte is put in and taken out under one condition:
// absent in version 2, present in version 3.
bool CStroke::HasExtra() const { return m_endpoint->GetVersion() > 2; }

uint32_t CStroke::Write(CBitStreamO& stream)
{
    WriteHeader(stream, CODE_STROKE);
    stream.WriteU8(m_kind);
    stream.WriteU8(m_second);
    stream.WriteU8(m_key);
    stream.WriteU32(m_value);
    // Sent without a count, like a note map: the size of m_params fixes how many values both
    // halves move.
    for (int32_t param : m_params)
        stream.WriteU32(static_cast<uint32_t>(param));
    if (HasExtra())
        stream.WriteU8(m_extra);
    return WriteTrailer(stream);
}

uint32_t CStroke::Read(CBitStreamI& stream)
{
    ReadHeader(stream, CODE_STROKE);
    m_kind = stream.ReadU8();
    m_second = stream.ReadU8();
    m_key = stream.ReadU8();
    m_value = stream.ReadU32();
    for (int32_t& param : m_params)
        param = stream.ReadInt32();
    // Version 2 sends no such byte, and reading one would take data that belongs to whatever
    // follows the fields. Setting 0 instead clears a value left from an earlier use of the object.
    m_extra = HasExtra() ? stream.ReadU8() : 0;
    return ReadTrailer(stream);
}

} // namespace Tavik::Protocol::InstrCtrl

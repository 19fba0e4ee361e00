/*
 * Carries a list of instrument file locations through a drag as one encoded block: the source side
 * measures and encodes its list, the drop side decodes into the same member.
 */
#include "orsk/filemanager/view/fileview/idlistdataobject.h"

namespace Orsk::FileManager::View {

IDListDataObject::IDListDataObject() : IDListDataObject(-1) {}

IDListDataObject::IDListDataObject(int32_t partition) : wxDataObjectSimple(wxDataFormat(kFormatName))
{
    m_list.partition = partition;
}

bool IDListDataObject::TakeReceived()
{
    const bool received = m_received;
    m_received = false;
    return received;
}

size_t IDListDataObject::GetDataSize() const
{
    return m_list.EncodedSize();
}

bool IDListDataObject::GetDataHere(void* buffer) const
{
    m_list.Encode(static_cast<uint8_t*>(buffer));
    return true;
}

bool IDListDataObject::SetData(size_t length, const void* buffer)
{
    // The decode result is kept on both outcomes, but only an accepted block raises the flag.
    m_lastResult = m_list.Decode(buffer, length);
    if (m_lastResult != SIDList::DECODE_OK)
        return false;
    m_received = true;
    return true;
}

} // namespace Orsk::FileManager::View

#pragma once

#include <vector>

#include <wx/dataobj.h>

#include "orsk/filemanager/view/filelistmodel/sidlist.h"

namespace Orsk::FileManager::View {

// The drag data of instrument files, in the clipboard format "IDListFormat": a source
// object is made with its partition and filled with locations; a drop side object
// (partition -1) receives data and tells once that it did (TakeReceived).
class IDListDataObject : public wxDataObjectSimple {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    static constexpr const char* kFormatName = "IDListFormat";

    IDListDataObject();
    explicit IDListDataObject(int32_t partition);

    void AddLocation(int32_t bank, int32_t location) { m_list.Add(bank, location); }
    int32_t GetSourcePartition() const { return m_list.partition; }
    const std::vector<SFileLocation>& GetLocations() const { return m_list.locations; }
    const SIDList& GetList() const { return m_list; }
    // Whether data was accepted since the last call.
    bool TakeReceived();

    size_t GetDataSize() const override;
    bool GetDataHere(void* buffer) const override;
    // Refuses (false, no locations) data whose length does not match its count.
    bool SetData(size_t length, const void* buffer) override;
    // The last refusal's reason, DECODE_OK after accepted data.
    SIDList::EDecodeResult GetLastResult() const { return m_lastResult; }

    using wxDataObjectSimple::GetDataHere;
    using wxDataObjectSimple::GetDataSize;
    using wxDataObjectSimple::SetData;

private:
    SIDList m_list;
    bool m_received = false;
    SIDList::EDecodeResult m_lastResult = SIDList::DECODE_OK;
};

} // namespace Orsk::FileManager::View

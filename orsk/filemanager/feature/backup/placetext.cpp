#include "orsk/filemanager/feature/backup/placetext.h"

#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/bankinfo.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/product/spartition.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

wxString PlaceText(const CPartition* live, const SFileLocation& place)
{
    if (!live || place.bank < 0 || place.location < 0)
        return "?";
    const SPartitionInfo& info = live->GetInfo();
    const wxString bank = static_cast<size_t>(place.bank) < info.RealBankCount()
                              ? info.banks[static_cast<size_t>(place.bank)].GetLabel()
                              : wxString::Format("%d", place.bank + 1);
    // A location may read as a letter ("G"): set beside the bank's label alone it would read
    // as part of the label.
    const wxString location =
        "location " + Util::ModelPartition(live).FormatLocation(static_cast<uint32_t>(place.location));
    return bank.empty() ? location : bank + ", " + location;
}

} // namespace Orsk::FileManager::Feature

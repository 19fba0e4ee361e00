/*
 * Gives messages a printable bank name, falling through to the number, "1" for bank 0, whenever
 * the label lookup yields nothing.
 */
#include "orsk/filemanager/util/transfercheck/banklabel.h"

#include "orsk/filemanager/partition.h"

namespace Orsk::FileManager::Util {

wxString BankLabel(const CPartition* partition, int bank)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (partition != nullptr && bank >= 0 && static_cast<size_t>(bank) < partition->GetInfo().RealBankCount()) {
        const wxString label = partition->GetInfo().banks[static_cast<size_t>(bank)].GetLabel();
        if (!label.empty())
            return label;
    }
    return wxString::Format("%d", bank + 1);
}

} // namespace Orsk::FileManager::Util

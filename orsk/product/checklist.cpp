/*
 * Walks the checks in list order, so one that alters the files must stand before those that read
 * the change.
 */
#include "orsk/product/checklist.h"

namespace Orsk::Product {

bool CCheckList::Run(const CCheck::CFileMap& files)
{
    for (const auto& check : *this) {
        if (!check->CheckPartition(files)) {
            m_message = check->GetMessage();
            m_code = check->GetCode();
            return false;
        }
    }
    return true;
}

} // namespace Orsk::Product

/*
 * Stops at the first failing file, so no later file can replace the message it left; an empty map
 * passes.
 */
#include "orsk/product/check/check.h"

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"

namespace Orsk::Product {

bool CCheck::CheckEachFile(const CFileMap& files)
{
    for (const auto& entry : files) {
        if (!CheckFile(*entry.second)) {
            return false;
        }
    }
    return true;
}

} // namespace Orsk::Product

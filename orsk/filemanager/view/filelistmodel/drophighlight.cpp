/*
 * Sets the marked run of rows; a negative first row forces the count to 0.
 */
#include "orsk/filemanager/view/filelistmodel/drophighlight.h"

namespace Orsk::FileManager::View {

void CDropHighlight::Set(long first, long count)
{
    m_first = first;
    m_count = first < 0 ? 0 : count;
}

} // namespace Orsk::FileManager::View

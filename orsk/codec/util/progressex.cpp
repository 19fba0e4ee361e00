#include "orsk/codec/util/internal/progressex.h"

#include "orsk/codec/util/iprogress.h"

namespace Orsk::Codec::Util {

void CProgressEx::Log(const wxString& text)
{
    if (m_owner != nullptr)
        m_owner->OnLog(text);
}

} // namespace Orsk::Codec::Util

/*
 * Forwards log lines on the calling thread, dropping them when there is no owner.
 */
#include "orsk/codec/util/internal/progressex.h"

#include <wx/string.h>

#include "orsk/codec/util/iprogress.h"

namespace Orsk::Codec::Util {

void CProgressEx::Log(const std::string& text)
{
    // Text that is not valid UTF-8 converts to an empty string.
    if (m_owner != nullptr)
        m_owner->OnLog(wxString::FromUTF8(text));
}

} // namespace Orsk::Codec::Util

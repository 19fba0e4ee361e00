#pragma once

#include <wx/string.h>

#include "orsk/soundlibrary/fetchresult.h"

namespace Orsk::SoundLibrary {

// Why a fetch failed, in the user's words: what they can do about the connection, the
// server or their disk, never the transfer library's name for it. Follows the numbered
// text of the failure ("Error = 6"), which support reads. Empty for a fetch that is done.
wxString FetchReasonText(const SFetchResult& result);

} // namespace Orsk::SoundLibrary

#pragma once

#include <wx/string.h>

#include "orsk/filestream/mbin/streamresult.h"

namespace Orsk::FileStream {

// The text of a result; "Undefined error" for a number outside the table.
wxString GetResultText(EResult result);

} // namespace Orsk::FileStream

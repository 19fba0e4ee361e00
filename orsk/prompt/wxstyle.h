#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/prompt/smessage.h"

namespace Orsk::Widget {
struct SFileFilter;
}

// The translation between the prompt records and the toolkit's dialogs, kept apart from the
// dialogs themselves so that it is tested without a display.
namespace Orsk::Prompt {

// The style flags of the toolkit's message box for a message.
long ToMessageBoxStyle(const SMessage& message);
// The answer for what the toolkit's message box returned (wxOK, wxCANCEL, wxYES, wxNO);
// anything else, and an answer the box does not offer, is the box's dismiss answer.
EAnswer FromMessageBoxResult(int result, const SMessage& message);
// The wildcard of a file dialog; "All files (*)|*" when there are no filters.
wxString ToWildcard(const std::vector<Widget::SFileFilter>& filters);

} // namespace Orsk::Prompt

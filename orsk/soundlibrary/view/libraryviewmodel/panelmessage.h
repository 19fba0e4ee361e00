#pragma once

#include <cstdint>
#include <wx/string.h>

#include "orsk/prompt/smessage.h"

namespace Orsk::SoundLibrary::View {

// Every notice the sound-library panel gives; each has one text and caption.
enum EPanelMessage : int {
    MESSAGE_SELECT_TO_TRANSFER = 0,
    MESSAGE_TRANSFER_BUSY,          // the model's name
    MESSAGE_MIXED_TARGETS,
    MESSAGE_NO_SPACE,               // free and needed MB
    MESSAGE_TRANSFER_REFUSED,
    MESSAGE_ALL_ON_INSTRUMENT,
    MESSAGE_SELECT_TO_SUBSTITUTE,   // the model's name
    MESSAGE_SUBSTITUTE_BUSY,        // the model's name
    MESSAGE_ALL_CACHED,
    MESSAGE_RESTORE_REFUSED,        // the file's path in the cache
    MESSAGE_NO_INSTRUMENT,
    MESSAGE_SUBSTITUTE_TARGET_GONE, // the name of the sound that was to be replaced
    MESSAGE_NAMESAKES_LEFT_OUT,     // a NamesakeLine for each file left out
};

// The box of a notice; text fills the %s of the texts that have one, first and second
// their numbers.
Prompt::SMessage MakePanelMessage(EPanelMessage message, const wxString& text = {}, std::int64_t first = 0,
                                  std::int64_t second = 0);

// Why a library file chosen for the instrument is left out: another chosen file of its name
// goes there, or is there, and the instrument keeps one noun of a name. Both files are named
// by their library folders, where they differ.
wxString NamesakeLine(const wxString& leftOutUrl, const wxString& keptUrl, const wxString& noun);

} // namespace Orsk::SoundLibrary::View

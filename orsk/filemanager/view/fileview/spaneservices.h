#pragma once

#include <wx/string.h>

#include "orsk/codec/encoderinfo.h"
#include "orsk/prompt/sameconnection.h"

namespace Orsk::FileManager {
class ICommandEx;
}
namespace Orsk::Progress {
class IProgress;
}
namespace Orsk::Prompt {
class ILauncher;
class IPrompt;
}
namespace Orsk::SoundLibrary {
class CSoundLibrary;
}

namespace Orsk::FileManager::View {

class IPaneCommand;

// What a librarian pane and the helpers it hands its work to reach outside themselves, none
// of it owned. Each may be null: then what needs it does not happen, and reports stay
// unsaid.
struct SPaneServices {
    // The page the pane's commands go through.
    IPaneCommand* command = nullptr;
    // The file manager, for what a pane reads of the instrument (dependencies, users,
    // partitions) and for the features it starts.
    ICommandEx* manager = nullptr;
    Progress::IProgress* progress = nullptr;
    Prompt::IPrompt* prompt = nullptr;
    // Opens the list of sounds a restore proposes to remove.
    Prompt::ILauncher* launcher = nullptr;
    // Restores missing sounds, names the categories of single-bank library partitions and
    // lists dropped files on their way.
    SoundLibrary::CSoundLibrary* library = nullptr;

    // The manager's connection as it is now, to be asked once the user has answered.
    Prompt::CSameConnection SameConnection() const;
    void SetStatus(const wxString& text) const;
    void ShowError(const wxString& text, const wxString& title) const;
    // A feature's progress, in percent.
    void ReportProgress(double percent) const;
    // The application that converted files record as their writer.
    static Codec::SEncoderInfo ApplicationCreator();
};

} // namespace Orsk::FileManager::View

#pragma once

#include <vector>

#include <wx/string.h>

class CSoundLibraryPanes;
class IInstrumentSession;
class IPartitionPage;
class wxFrame;

namespace Orsk::Prompt {
class IPrompt;
}
namespace Orsk::SoundLibrary {
class CSoundLibrary;
}

// What the main window's commands ask of the window: the session, the current page, the
// sound library and its panes, the status bar and the error box. A command reaches nothing
// else of the window, so that it can be read, and changed, on its own.
class ICommandHost {
public:
    virtual ~ICommandHost() = default;

    // The window whose menu items and toolbar buttons the commands bind, and over which their
    // dialogs open.
    virtual wxFrame& GetCommandWindow() = 0;
    // Null when there is none.
    virtual IInstrumentSession* GetSession() const = 0;
    virtual IPartitionPage* GetCurrentPage() const = 0;
    // The pages in the book, in tab order.
    virtual std::vector<IPartitionPage*> GetPages() const = 0;
    // The box that asks over the window (folders, files, questions).
    virtual Orsk::Prompt::IPrompt* GetPrompt() const = 0;
    // The library and its panes; null once they have been let go. The panes are made when
    // first asked for: a command that reaches them has them.
    virtual Orsk::SoundLibrary::CSoundLibrary* GetSoundLibrary() const = 0;
    virtual CSoundLibraryPanes* GetSoundLibraryPanes() const = 0;
    // The panes if they have been made; what only follows them (texts, enabled items) asks
    // this, so that it makes none.
    virtual CSoundLibraryPanes* FindSoundLibraryPanes() const = 0;
    virtual bool IsMenuChecked(const char* name) const = 0;
    // A text for a field of the status bar, through a posted event: any thread may call it.
    virtual void SetStatusText(const wxString& text, int field = 0) = 0;
    // The same at once, on the GUI thread.
    virtual void SetStatus(const wxString& text, int field) = 0;
    // An error box; nothing when either text is empty.
    virtual void ShowError(const wxString& message, const wxString& caption) = 0;
    // The selection status and the inspector are read again when the running operation ends.
    virtual void ReselectAfterOperation() = 0;
};

#pragma once

#include <wx/string.h>

class CMenuHandler;
class CSoundLibraryPanes;
class IInstrumentSession;
class IPartitionPage;

// What the switch between the main window's pages asks of the window: the session, the
// current page, the menus it enables, the sound-library panes it shows instead of the pages
// while no instrument is connected, and the status bar's selection summary.
class IPageSwitchHost {
public:
    virtual ~IPageSwitchHost() = default;

    // Null when there is none.
    virtual IInstrumentSession* GetSession() const = 0;
    virtual IPartitionPage* GetCurrentPage() const = 0;
    virtual CMenuHandler* GetMenuHandler() const = 0;
    // Null once the library has been let go.
    virtual CSoundLibraryPanes* GetSoundLibraryPanes() const = 0;
    // A change of page before the window has started up follows nothing.
    virtual bool IsStartUpDone() const = 0;
    // A text for a field of the status bar, through a posted event.
    virtual void SetStatusText(const wxString& text, int field = 0) = 0;
};

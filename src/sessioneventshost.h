#pragma once

class CMenuHandler;
class CUpdateBannerPanel;
class IInstrumentSession;
class IPartitionPage;
struct SStartupOptions;

namespace Orsk::SoundLibrary {
class CSoundLibrary;
}

// What the main window's answers to the session ask of the window: the session itself, the
// menus they enable, the sound library whose transfers an operation settles, the update
// banner, the View menu's checks and the options the program was started with.
class ISessionEventsHost {
public:
    virtual ~ISessionEventsHost() = default;

    // Null when there is none.
    virtual IInstrumentSession* GetSession() const = 0;
    virtual IPartitionPage* GetCurrentPage() const = 0;
    // Null until the window has one.
    virtual CMenuHandler* GetMenuHandler() const = 0;
    // Null once the library has been let go.
    virtual Orsk::SoundLibrary::CSoundLibrary* GetSoundLibrary() const = 0;
    virtual CUpdateBannerPanel* GetUpdateBanner() const = 0;
    virtual bool IsMenuChecked(const char* name) const = 0;
    virtual const SStartupOptions& GetOptions() const = 0;
    // An operation has ended: the close requests it refused count no longer.
    virtual void ForgetCloseAttempts() = 0;
};

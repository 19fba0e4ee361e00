#pragma once

#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/protocolmanager/portmanager/portmanager.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/usbman.h"
#include "sim/testcontent.h"
#include "sim/modelprofiles.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"
#include "orsk/widget/progressbar.h"
#include "src/frmmain.h"
#include "src/sessionevents.h"
#include "src/tabrow.h"
#include "src/transferprogress.h"
#include "src/viewpanes.h"
#include "src/windowicons.h"
#include "src/session/protocolsession.h"
#include "tests/src/windowtestapp.h"
#include "tests/support/eventpump.h"
#include "tests/support/firedtimer.h"
#include "tests/support/testprofile.h"
#include "tests/support/windowtest.h"

// The main window as the program opens it, with a scripted session or the program's own on
// a virtual USB bus.
namespace Sorvel::Test {

using Orsk::SoundLibrary::CSoundLibrary;

inline constexpr const char* kNotConnected = "Please connect your Ulvo instrument to the USB port.";

inline wxConfigBase& Config() { return *wxConfigBase::Get(); }

// Installs the program's own session maker for as long as it lives, its port manager on a
// virtual USB bus of the test's. The bus is rescanned when a test says so, never by a timer.
class CVirtualBusSessionMaker {
public:
    CVirtualBusSessionMaker()
    {
        SetInstrumentSessionMaker(MakeProtocolSessionMaker(
            [this](Orsk::ProtocolManager::IPortManager* owner, const Orsk::USB::SUSBDeviceFilter& filter) {
                auto bus = std::make_unique<Sim::CVirtualUSBBackend>();
                m_bus = bus.get();
                auto manager = std::make_unique<Orsk::ProtocolManager::CPortManager>(owner, filter, std::move(bus));
                m_portManager = manager.get();
                return manager;
            }));
    }
    ~CVirtualBusSessionMaker() { SetInstrumentSessionMaker({}); }

    // An instrument of the model, with a few files, plugged into the bus.
    std::shared_ptr<Sim::CVirtualUSBDevice> Plug(const char* model)
    {
        Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent(model);
        return Plug(profile);
    }
    std::shared_ptr<Sim::CVirtualUSBDevice> Plug(const Sim::SInstrumentProfile& profile) { return m_bus->Plug(profile); }
    void Unplug(Sim::CVirtualUSBDevice& device) { m_bus->Unplug(device); }
    // The same instrument, with what it holds, plugged back in.
    void Replug(Sim::CVirtualUSBDevice& device) { m_bus->Replug(device); }
    // Lets the device changes arrive and handles what the rescan finds.
    void Rescan()
    {
        PumpPending();
        m_portManager->GetFactory()->GetUSBMan().GetRescanTimer().Notify();
        PumpPending();
    }

private:
    Sim::CVirtualUSBBackend* m_bus = nullptr;
    Orsk::ProtocolManager::CPortManager* m_portManager = nullptr;
};

class MainWindow : public testing::Test {
protected:
    // Every test starts as a first start of the program would: without the settings and the
    // per-user files (the sound library's cached list, the file cache) an earlier test of
    // the same process left.
    void SetUp() override
    {
        Config().DeleteGroup("/Window");
        Config().Flush();
        ASSERT_TRUE(Orsk::FileSystem::RemoveTree(Orsk::FileSystem::GetUserDataDir()));
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        wxTheApp->ProcessIdle();
        CSoundLibrary::DestroyInstance();
    }

    // The sound library's first list update has run and its texts are in the status bar. The
    // window starts it when it is first idle, which a test's event pump never is.
    static bool WaitForLibrary()
    {
        CSoundLibrary::GetInstance()->StartListUpdate();
        const Orsk::SoundLibrary::CTaskWorker& worker = CSoundLibrary::GetInstance()->GetWorker();
        const bool idle = PumpUntil([&] { return worker.GetBatchCount() == 0 && !worker.IsBusy(); });
        PumpPending();
        return idle;
    }

    // The window as the program opens it, with a library of its own (the program has one
    // window in its life) that has finished its start before the window's start-up.
    CFrmMain* Open(const SStartupOptions& options = {})
    {
        if (!m_frame)
            CSoundLibrary::DestroyInstance();
        CFrmMain* frame = ShellApp().CreateMainWindow(options);
        m_frame = frame;
        auto welcomeDelay = std::make_unique<CFiredTimer>();
        m_welcomeDelay = welcomeDelay.get();
        frame->GetViewPanes().SetWelcomeTimer(std::move(welcomeDelay));
        auto iconDelay = std::make_unique<CFiredTimer>();
        m_iconDelay = iconDelay.get();
        frame->GetSessionEvents().GetWindowIcons().SetDelay(std::move(iconDelay));
        EXPECT_TRUE(WaitForLibrary());
        wxPoint pos;
        wxSize size;
        ShellApp().RestoreWindowRect(pos, size);
        frame->StartUp(size, pos);
        frame->Show();
        return frame;
    }
    CFrmMain& Frame() { return static_cast<CFrmMain&>(*m_frame.get()); }
    // The second the window waits before it may show the welcome panel; the window owns it.
    CFiredTimer& WelcomeDelay() { return *m_welcomeDelay; }
    // The delay after the window's first idle moment before its large icons come.
    CFiredTimer& IconDelay() { return *m_iconDelay; }
    wxString Status(int field)
    {
        PumpPending();
        return Frame().GetStatusBar()->GetStatusText(field);
    }
    wxMenuItem* Item(const char* name) { return Frame().GetMenuBar()->FindItem(XRCID(name)); }
    // A picture of the window as a user sees it a second later: a bar that finished a moment
    // ago has emptied, and the welcome panel's start-up delay has run out.
    wxString Screenshot(const char* name)
    {
        for (wxTimer* delay :
             {&Frame().GetTransferProgress().GetProgressBar()->GetEmptyTimer(), &Frame().GetViewPanes().GetRefreshTimer()})
            if (delay->IsRunning()) {
                delay->Stop();
                delay->Notify();
            }
        WelcomeDelay().Fire();
        PumpPending();
        return SaveScreenshot(&Frame(), name);
    }
    bool Enabled(const char* name) { return Item(name) && Item(name)->IsEnabled(); }
    // The progress bar as it is once nothing runs: empty, or full until its delay empties it;
    // never part-full.
    bool ProgressAtRest()
    {
        Orsk::Widget::CProgressBar& bar = *Frame().GetTransferProgress().GetProgressBar();
        return bar.GetValue() == 0 || (bar.GetValue() == 1 && bar.GetEmptyTimer().IsRunning());
    }
    // Closing as the window manager's close button does.
    bool Close() { return Frame().Close(); }
    // Whether the window went: a destroyed top-level window is deleted when the program is
    // next idle.
    bool Gone()
    {
        wxTheApp->ProcessIdle();
        return !m_frame;
    }

    wxWeakRef<wxFrame> m_frame;
    CFiredTimer* m_welcomeDelay = nullptr;
    CFiredTimer* m_iconDelay = nullptr;
};

class MainWindowWithInstrument : public MainWindow {
protected:
    // Plugs the instrument in and waits until it is connected and synchronised.
    std::shared_ptr<Sim::CVirtualUSBDevice> Connect(const char* model = "brallo2")
    {
        auto device = m_session.Plug(model);
        m_session.Rescan();
        EXPECT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000))
            << Status(0);
        return device;
    }
    CProtocolSession* Session() { return m_frame ? dynamic_cast<CProtocolSession*>(Frame().GetSession()) : nullptr; }
    // Chooses the menu item as a user would.
    void Send(const char* menuItem)
    {
        wxCommandEvent menu(wxEVT_MENU, XRCID(menuItem));
        Frame().GetEventHandler()->ProcessEvent(menu);
        PumpPending();
    }
    // The session has finished what the command started, its refresh of the instrument's
    // contents included: a command given while it is busy is refused.
    bool Idle()
    {
        return PumpUntil(
            [&] {
                return Enabled("ID_MENUITEM_BACKUP") && Session() &&
                       Session()->GetManager().GetState() != Orsk::ProtocolManager::CManager::STATE_BUSY;
            },
            10000);
    }
    // The names of the files the instrument holds in a bank of a partition.
    static std::set<std::string> InstrumentNames(Sim::CVirtualUSBDevice& device, int partition, int bank)
    {
        std::set<std::string> names;
        device.Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(partition))
                if (key.bank == bank)
                    names.insert(file.name);
        });
        return names;
    }

    CVirtualBusSessionMaker m_session;
};

} // namespace Sorvel::Test

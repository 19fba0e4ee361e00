// The whole main window over a program partition of 10,000 files on a virtual instrument,
// as a user drives it: the window thread's CPU for each gesture up to the moment the window is
// idle again, the work its timers do included (their delays are run out at once, so that the
// figures hold what the window does, not what it waits for). Each line prints its goal and
// where it stands; the files shown are timed against the file manager's own taking of the
// same listing, measured in the same run.
//   xvfb-run -a --server-args="-screen 0 1280x1024x24" build/test/bench/sorvel_window_bench [tries] [gesture]
// with the gesture one of sort, burst, shown, selectall to run that one alone (for a profile).
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/xrc/xmlres.h>

#include "bench/manyfilesprofile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"
#include "orsk/filemanager/view/fileview/panepair.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocolmanager/portmanager/portmanager.h"
#include "orsk/soundlibrary/listaddress.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/usbman.h"
#include "orsk/widget/progressbar.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"
#include "src/frmmain.h"
#include "src/partitionpage.h"
#include "src/session/protocolsession.h"
#include "src/sessionevents.h"
#include "src/tabrow.h"
#include "src/transferprogress.h"
#include "src/viewpanes.h"
#include "src/windowicons.h"
#include "tests/src/windowtestapp.h"
#include "tests/support/eventpump.h"
#include "tests/support/firedtimer.h"
#include "tests/support/userenvironment.h"

namespace {

using Orsk::FileManager::View::CFileListCtrl;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Orsk::SoundLibrary::CSoundLibrary;
using Sorvel::Test::Drain;
using Sorvel::Test::PumpUntil;

constexpr int kFiles = 10000;
constexpr int kProgramPartition = 7;

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Max(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void Report(const char* measure, const std::string& figures, bool met, const char* goal)
{
    std::printf("%-58s %-44s goal %-22s %s\n", measure, figures.c_str(), goal, met ? "met" : "SHORT");
    std::fflush(stdout);
}

std::string Format(const char* format, double a, double b = 0, double c = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// The program's own session maker on a virtual USB bus of the bench's, which it rescans
// when told to, never by a timer.
class CVirtualBus {
public:
    CVirtualBus()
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
    ~CVirtualBus() { SetInstrumentSessionMaker({}); }

    std::shared_ptr<Sim::CVirtualUSBDevice> Plug(const Sim::SInstrumentProfile& profile) { return m_bus->Plug(profile); }
    void Rescan()
    {
        Sorvel::Test::PumpPending();
        m_portManager->GetFactory()->GetUSBMan().GetRescanTimer().Notify();
        Sorvel::Test::PumpPending();
    }

private:
    Sim::CVirtualUSBBackend* m_bus = nullptr;
    Orsk::ProtocolManager::CPortManager* m_portManager = nullptr;
};

// One main window as the program opens it, with the Info pane shown as on a first start.
class CWindow {
public:
    CWindow()
    {
        CSoundLibrary::DestroyInstance();
        m_frame = Sorvel::Test::ShellApp().CreateMainWindow(SStartupOptions());
        auto welcome = std::make_unique<Sorvel::Test::CFiredTimer>();
        m_frame->GetViewPanes().SetWelcomeTimer(std::move(welcome));
        m_frame->GetSessionEvents().GetWindowIcons().SetDelay(std::make_unique<Sorvel::Test::CFiredTimer>());
        CSoundLibrary::GetInstance()->StartListUpdate();
        const auto& worker = CSoundLibrary::GetInstance()->GetWorker();
        PumpUntil([&] { return worker.GetBatchCount() == 0 && !worker.IsBusy(); });
        wxPoint pos;
        wxSize size;
        Sorvel::Test::ShellApp().RestoreWindowRect(pos, size);
        m_frame->StartUp(size, pos);
        m_frame->Show();
        Drain();
    }
    ~CWindow()
    {
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
        CSoundLibrary::DestroyInstance();
    }

    CFrmMain& Frame() { return *m_frame; }
    bool Connected()
    {
        IInstrumentSession* session = m_frame->GetSession();
        return session && session->IsReady() && m_frame->GetStatusBar()->GetStatusText(0).empty();
    }
    // The program page in front; null when the instrument shows none.
    CPartitionPage* ProgramPage()
    {
        m_frame->SelectPartitionTab(m_frame->GetTabRow().FindTabIndex("Program"));
        Drain();
        auto* page = dynamic_cast<CPartitionPage*>(m_frame->GetCurrentPage());
        if (!page || page->GetPartitionIndex() != kProgramPartition)
            return nullptr;
        WatchPaints(*List(*page).GetRowsWindow());
        return page;
    }
    static CFileListCtrl& List(CPartitionPage& page) { return page.GetPanes().GetActiveLibrarian().GetList(); }
    void Menu(const char* item)
    {
        wxCommandEvent menu(wxEVT_MENU, XRCID(item));
        m_frame->GetEventHandler()->ProcessEvent(menu);
    }
    // The rows of the list are painted by the toolkit's frame clock, at the display's next
    // frame: Settle waits for that paint and counts it.
    void WatchPaints(wxWindow& rows)
    {
        rows.Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++m_paints;
            event.Skip();
            // After the list's own handler has painted.
            wxTheApp->CallAfter([this] { m_lastPaint = std::chrono::steady_clock::now(); });
        });
    }
    int Paints() const { return m_paints; }
    // Until nothing is left to do: the queued events, the paint of what changed at the
    // display's next frame, and the timers the window started, whose delays run out at once,
    // as they would after that frame.
    void Settle()
    {
        for (int round = 0; round < 100; ++round) {
            Drain();
            // What the window does when it is idle, as much of it as it asks for.
            for (int more = 0; more < 1000 && wxTheApp->ProcessIdle(); ++more)
                Drain();
            const int painted = m_paints;
            AwaitFrame([&] { return m_paints != painted; });
            bool fired = false;
            for (wxTimer* timer : Timers())
                if (timer->IsRunning()) {
                    timer->Stop();
                    timer->Notify();
                    fired = true;
                }
            if (!fired && !wxTheApp->HasPendingEvents() && m_paints == painted)
                return;
        }
    }
    // As Settle, but the timers run on their own: the moment the last work is done, a paint
    // the work caused included.
    std::chrono::steady_clock::time_point WaitUntilIdle()
    {
        const int painted = m_paints;
        PumpUntil([&] {
            const std::vector<wxTimer*> timers = Timers();
            return !wxTheApp->HasPendingEvents() &&
                   std::none_of(timers.begin(), timers.end(), [](wxTimer* timer) { return timer->IsRunning(); });
        });
        const auto done = std::chrono::steady_clock::now();
        if (m_paints == painted || !PumpUntil([&] { return m_paints != painted && !wxTheApp->HasPendingEvents(); },
                                              kFrameWaitMs))
            return done;
        Drain();
        return std::max(done, m_lastPaint);
    }

private:
    // Waits for the display's next frame as the program's own loop waits, asleep until an
    // event comes: polling every few milliseconds, as the tests' pump does, woke the thread
    // a dozen times a frame, and those wake-ups counted as the window's work.
    static void AwaitFrame(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFrameWaitMs);
        while (!done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return;
            wxEventLoopBase::GetActive()->DispatchTimeout(static_cast<unsigned long>(left));
            wxTheApp->ProcessPendingEvents();
        }
    }

    std::vector<wxTimer*> Timers()
    {
        return {&m_frame->GetViewPanes().GetRefreshTimer(),
                &m_frame->GetTransferProgress().GetProgressBar()->GetEmptyTimer()};
    }

    // Longer than a frame of the display: a paint that is due comes within it.
    static constexpr int kFrameWaitMs = 60;

    CFrmMain* m_frame;
    int m_paints = 0;
    std::chrono::steady_clock::time_point m_lastPaint;
};

bool Connect(CWindow& window, CVirtualBus& bus, const std::function<void()>& plug)
{
    plug();
    bus.Rescan();
    return PumpUntil([&] { return window.Connected(); }, 300000);
}

// A click on the Name column's header, as the list hears it.
void ClickNameColumn(CFileListCtrl& list)
{
    wxListEvent click(wxEVT_LIST_COL_CLICK, list.GetId());
    click.m_col = Orsk::FileManager::View::COLUMN_NAME;
    click.SetEventObject(&list);
    list.GetEventHandler()->ProcessEvent(click);
}

void SortSelectedRows(CWindow& window, CPartitionPage& page, int tries)
{
    CFileListCtrl& list = CWindow::List(page);
    page.GetPanes().SelectAll(true);
    window.Settle();
    std::vector<double> cpu;
    const int painted = window.Paints();
    for (int i = 0; i < tries; ++i) {
        const double start = ThreadCpuMs();
        ClickNameColumn(list);
        window.Settle();
        cpu.push_back(ThreadCpuMs() - start);
    }
    Report("sort 10,000 selected rows, to idle with the timers' work",
           Format("median %.1f ms, max %.1f ms (%.1f paints each)", Median(cpu), Max(cpu),
                  static_cast<double>(window.Paints() - painted) / tries),
           Median(cpu) < 20, "< 20 ms (median)");
}

void SelectionBurst(CWindow& window, CPartitionPage& page, int tries)
{
    CFileListCtrl& list = CWindow::List(page);
    const long rows = list.GetItemCount();
    std::vector<double> perEvent;
    std::vector<double> afterLast;
    for (int i = 0; i < tries; ++i) {
        page.GetPanes().SelectAll(false);
        window.Settle();
        const double start = ThreadCpuMs();
        // A ctrl+click on each row in turn, faster than the window handles what each queues.
        for (long row = 0; row < rows; ++row)
            list.Select(row, true);
        const auto last = std::chrono::steady_clock::now();
        const auto idle = window.WaitUntilIdle();
        afterLast.push_back(std::chrono::duration<double, std::milli>(idle - last).count());
        perEvent.push_back((ThreadCpuMs() - start) * 1e3 / static_cast<double>(rows));
    }
    Report("burst of 10,000 ctrl+clicks: CPU per event", Format("median %.1f us, max %.1f us", Median(perEvent), Max(perEvent)),
           Max(perEvent) <= 20, "<= 20 us each");
    Report("burst of 10,000 ctrl+clicks: idle after the last",
           Format("median %.0f ms, max %.0f ms (wall, timers' delays included)", Median(afterLast), Max(afterLast)),
           Max(afterLast) <= 100, "<= 100 ms");
}

// A listing of every location the program partition's banks hold, its names and sizes told
// apart by the round, so that each round is a new listing.
CFileMap Listing(const SPartitionInfo& info, int round)
{
    CFileMap map;
    int made = 0;
    for (size_t bank = 0; bank < info.RealBankCount() && made < kFiles; ++bank)
        for (int32_t location = 0; location < info.banks[bank].size && made < kFiles; ++location, ++made) {
            auto file = std::make_unique<CFile>(SFileLocation(kProgramPartition, static_cast<int>(bank),
                                                              location));
            file->SetName(wxString::Format("%c%d", round % 2 ? 'G' : 'F', made));
            file->SetSize(static_cast<uint32_t>(16 + round % 2));
            map.Insert(std::move(file));
        }
    return map;
}

void FilesShown(CWindow& window, CPartitionPage& page, const SPartitionInfo& info, int tries)
{
    const CFileMap listings[2] = {Listing(info, 0), Listing(info, 1)};
    Orsk::FileManager::CPartition live;
    live.SetInfo(info);
    std::vector<double> manager;
    std::vector<double> shown;
    for (int i = 0; i < 2 * tries; ++i) {
        const CFileMap& files = listings[i % 2];
        double start = ThreadCpuMs();
        live.SetFiles(files);
        manager.push_back((ThreadCpuMs() - start) * 1e3 / kFiles);
        start = ThreadCpuMs();
        page.OnPartitionUpdated(kProgramPartition, Orsk::FileManager::RESULT_KIND_SUCCESS, info, files, wxString(), false);
        window.Settle();
        shown.push_back((ThreadCpuMs() - start) * 1e3 / kFiles);
    }
    const double reference = Median(manager);
    const double chain = reference + Median(shown);
    Report("files shown: file manager alone, per file", Format("median %.2f us", reference), true, "(the reference)");
    Report("files shown: file manager and window, per file",
           Format("median %.2f us = %.2fx the file manager (window %.2f us)", chain, chain / reference, Median(shown)),
           chain <= 1.5 * reference, "<= 1.5x");
}

void SelectAllAfterContent(CVirtualBus& bus, int tries)
{
    std::vector<double> cpu;
    for (int i = 0; i < tries; ++i) {
        // Each window has a bus of its own, with the instrument plugged in anew.
        CWindow window;
        std::shared_ptr<Sim::CVirtualUSBDevice> device;
        if (!Connect(window, bus, [&] { device = bus.Plug(ManyFilesProfile(kFiles)); })) {
            std::printf("The instrument did not connect.\n");
            return;
        }
        CPartitionPage* page = window.ProgramPage();
        if (!page) {
            std::printf("The instrument shows no program page.\n");
            return;
        }
        // The rows are on screen and what the window does when idle is done (a user's
        // reaction takes longer than that); the next gesture is the user's.
        window.Settle();
        const double start = ThreadCpuMs();
        window.Menu("ID_MENUITEM_SELECT_ALL");
        window.Settle();
        cpu.push_back(ThreadCpuMs() - start);
    }
    Report("Select All right after the content appears", Format("median %.1f ms, max %.1f ms", Median(cpu), Max(cpu)),
           Max(cpu) < 50, "< 50 ms");
}

// Runs the gestures whose name contains only (all of them when it is empty).
int Run(int tries, const std::string& only)
{
    const auto chosen = [&](const char* name) { return only.empty() || std::string(name).find(only) != std::string::npos; };
    CVirtualBus bus;
    {
        CWindow window;
        std::shared_ptr<Sim::CVirtualUSBDevice> device;
        const auto started = std::chrono::steady_clock::now();
        if (!Connect(window, bus, [&] { device = bus.Plug(ManyFilesProfile(kFiles)); })) {
            std::printf("The instrument did not connect.\n");
            return 1;
        }
        CPartitionPage* page = window.ProgramPage();
        if (!page || CWindow::List(*page).GetItemCount() != kFiles) {
            std::printf("The program page does not show %d files.\n", kFiles);
            return 1;
        }
        std::printf("connected with %d files in %.1f s; the Info pane %s\n", kFiles,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                    window.Frame().GetMenuBar()->IsChecked(XRCID("ID_MENUITEM_INSPECTOR")) ? "shown" : "hidden");
        window.Settle();
        if (chosen("sort"))
            SortSelectedRows(window, *page, tries);
        if (chosen("burst"))
            SelectionBurst(window, *page, std::max(1, tries / 4));
        const SPartitionInfo info = window.Frame().GetSession()->GetCommand()->GetPartition(kProgramPartition)->GetInfo();
        if (chosen("shown"))
            FilesShown(window, *page, info, tries);
    }
    if (chosen("selectall"))
        SelectAllAfterContent(bus, std::max(1, tries / 4));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int tries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    const std::string only = argc > 2 ? argv[2] : "";
    // Everything the program keeps per user goes to a scratch folder; the sound library's
    // list address is one refused at once, so that the bench never reaches the network.
    Sorvel::Test::CUserEnvironment user;
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv(Orsk::SoundLibrary::kListAddressVariable, ("file://" + user.GetHome() + "/no-list.xml").utf8_str().data(), 1);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxApp::SetInstance(new Sorvel::Test::CShellTestApp);
    int one = 1;
    if (!wxEntryStart(one, argv)) {
        std::fprintf(stderr, "The toolkit could not start: is there a display?\n");
        return 2;
    }
    int result = 2;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        if (wxTheApp->CallOnInit())
            result = Run(tries, only);
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    return result;
}

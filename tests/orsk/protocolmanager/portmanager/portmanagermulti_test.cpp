#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/port/portusb.h"
#include "orsk/protocol/ctrl/ctrlprotocol.h"
#include "orsk/protocolmanager/portmanager/iportmanager.h"
#include "orsk/protocolmanager/portmanager/portmanagermulti.h"
#include "orsk/protocolmanager/portmanager/probe.h"
#include "orsk/protocolmanager/portmanager/probechooser.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/portdeviceinfo.h"
#include "orsk/usb/usbconfig.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/usbman.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"
#include "tests/support/eventpump.h"
#include "tests/support/severalinstruments.h"

using namespace Orsk::ProtocolManager;
using Orsk::USB::IUSBBackend;
using Orsk::USB::SPortDeviceInfo;
using Orsk::USB::SUSBDeviceFilter;
using Orsk::USB::SUSBDeviceInfo;
using Sorvel::Test::ListedInstrument;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

// The session's side: records what the port manager reports, and refuses the products a
// test names as the session does with several instruments: it lets the instrument go and
// shows the chooser. Asked to let the current instrument go for another, it ends its
// session at once and asks for the chosen one.
class CMultiSession : public IPortManager {
public:
    void OnConnected() override
    {
        const SPortDeviceInfo& description = m_portManager->GetDeviceDescription();
        m_reports.push_back("connected " + std::to_string(description.GetProductId()));
        EXPECT_TRUE(m_portManager->GetPort()->IsOpen());
        if (m_refused.count(description.GetProductId())) {
            m_portManager->ReleaseInstrument();
            m_portManager->ShowChooser();
        }
    }
    void OnDisconnected() override { m_reports.push_back("disconnected"); }
    void SetStatusText(const wxString& text) override { m_reports.push_back("status: " + text.ToStdString()); }
    void ShowMessage(const wxString&, const wxString& title) override
    {
        m_reports.push_back("message: " + title.ToStdString());
    }
    ERelease ReleaseDevice() override
    {
        m_reports.push_back("release");
        if (!m_releaseAllowed)
            return RELEASE_REFUSED;
        m_portManager->ReselectChosen();
        return RELEASE_STARTED;
    }

    CPortManagerMulti* m_portManager = nullptr;
    std::set<int> m_refused;
    bool m_releaseAllowed = true;
    std::vector<std::string> m_reports;
};

// The chooser as the port manager sees it, recording its rows. While it is shown the test's
// script stands for the user; without a script the chooser closes at once.
class CChooser : public IProbeChooser {
public:
    void SetProbeDialog(IProbeDialog* listener) override { m_listener = listener; }
    void ClearRows() override { m_rows.clear(); }
    void AddRow(const SProbeListRow& row) override { m_rows.push_back(row); }
    int RunModal() override
    {
        EXPECT_FALSE(m_shown) << "shown twice";
        ++m_shownCount;
        m_shown = true;
        if (m_user)
            m_user();
        m_shown = false;
        return 0;
    }
    void EndChooser() override { m_shown = false; }
    bool IsChooserShown() const override { return m_shown; }

    const SProbeListRow* Row(const wxString& start) const
    {
        auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& row) { return row.text.StartsWith(start); });
        return found == m_rows.end() ? nullptr : &*found;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& row : m_rows)
            texts.push_back(row.text.ToStdString());
        return texts;
    }

    IProbeDialog* m_listener = nullptr;
    std::vector<SProbeListRow> m_rows;
    std::function<void()> m_user;
    bool m_shown = false;
    int m_shownCount = 0;
};

// The port manager of several instruments over the virtual USB bus. Nothing waits for
// real time: the USB manager's rescan, the ports' retry, the control clients' reply timers
// and the manager's own timer are fired by the tests.
class PortManagerMultiTest : public Sorvel::Test::CSeveralInstrumentsTest {
protected:
    PortManagerMultiTest()
    {
        auto chooser = std::make_unique<CChooser>();
        m_chooser = chooser.get();
        Start(&m_session, std::move(chooser));
        m_session.m_portManager = m_portManager.get();
    }
    ~PortManagerMultiTest() override
    {
        m_portManager.reset();
        PumpPending();
    }

    std::shared_ptr<Sim::CVirtualUSBDevice> Plug(Sim::SInstrumentProfile profile,
                                                 const Orsk::USB::SGuid& guid = Orsk::USB::kGuidWinUSB)
    {
        return m_bus->Plug(std::move(profile), guid);
    }
    // Fires the retry of every port that another application was refused.
    void RetryRefusedOpenings()
    {
        for (const auto& probe : m_portManager->GetProbes())
            if (probe->GetPort()->GetReopenTimer().IsRunning())
                probe->GetPort()->GetReopenTimer().Notify();
        PumpPending();
    }
    int CountProbes(const std::function<bool(const CProbe&)>& test) const
    {
        const auto& probes = m_portManager->GetProbes();
        return static_cast<int>(std::count_if(probes.begin(), probes.end(), [&](const auto& p) { return test(*p); }));
    }
    bool AwaitReports(size_t count)
    {
        return PumpUntil([&] { return m_session.m_reports.size() >= count; }, 3000);
    }
    // The settle time is over.
    void Settle()
    {
        EXPECT_EQ(m_portManager->GetPendingAction(), CPortManagerMulti::PENDING_DECIDE);
        EXPECT_TRUE(m_portManager->IsRunning());
        EXPECT_EQ(m_portManager->GetInterval(), CPortManagerMulti::kSettleDelayMs);
        m_portManager->Notify();
        PumpPending();
    }
    // The USB port index of the instrument with the serial number.
    int PortOf(uint32_t serial)
    {
        const auto& usb = m_portManager->GetFactory()->GetUSBMan();
        for (int port = 0; port < Orsk::USB::CFactory::kPortCount; ++port) {
            const SUSBDeviceInfo* record = usb.GetDeviceInfo(static_cast<std::uint8_t>(port));
            if (record && record->GetSerialNumber() == std::to_string(serial))
                return port;
        }
        return -1;
    }

    CMultiSession m_session;
    CChooser* m_chooser = nullptr;
};

} // namespace

// One usable instrument among others that cannot be taken: a product outside the filter,
// one that another application holds, one behind the older driver generation and a trace
// interface. Ten probes examine them all; half a second after the last result the usable
// one is connected by itself and the other probes go.
TEST_F(PortManagerMultiTest, TheSingleUsableInstrumentIsConnectedWhenTheResultsHaveSettled)
{
    EXPECT_EQ(m_portManager->GetProbes().size(), 10u);
    EXPECT_EQ(&m_portManager->GetDeviceDescription(), &SPortDeviceInfo::GetEmpty());
    EXPECT_FALSE(m_portManager->GetPort()->IsOpen()) << "a port, never open, while nothing is connected";

    Plug(ListedInstrument(7, "Stranger", 70));
    auto usable = Plug(ListedInstrument(35, "Brallo", 350));
    Plug(ListedInstrument(36, "Held", 360))
        ->SetOpenRefusal(IUSBBackend::OPEN_IO, IUSBBackend::OPEN_ACCESS_DENIED, EBUSY);
    Sim::SInstrumentProfile old = ListedInstrument(36, "Old", 361);
    old.usb.driverName = "MORVAUSB 1.2";
    Plug(old, Orsk::USB::kGuidGenericDriver);
    Sim::SInstrumentProfile trace = ListedInstrument(35, "Trace", 351);
    trace.usb.interfaceKind = SUSBDeviceInfo::INTERFACE_TRACE;
    Plug(trace, Orsk::USB::kGuidGenericDriver);
    Rescan();
    RetryRefusedOpenings();
    ASSERT_TRUE(AwaitFinished(3));
    PumpPending();

    EXPECT_EQ(CountProbes([](const CProbe& p) { return p.GetState() == CProbe::STATE_OPENED; }), 2)
        << "the trace interface and the old driver's unknown interface are opened and never asked";
    EXPECT_THAT(m_chooser->Texts(), UnorderedElementsAre("Stranger (v1.00) Incompatible:  Product does not match.",
                                                         "Brallo (v1.00)",
                                                         "Error: Device opened by another application"));
    EXPECT_TRUE(m_session.m_reports.empty()) << "nothing is decided before the results settle";

    Settle();
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35"));
    EXPECT_EQ(m_chooser->m_shownCount, 0);
    ASSERT_EQ(m_portManager->GetProbes().size(), 1u);
    EXPECT_EQ(m_portManager->GetCurrentProbe(), m_portManager->GetProbes()[0].get());
    const SPortDeviceInfo& description = m_portManager->GetDeviceDescription();
    EXPECT_EQ(description.GetPortIndex(), PortOf(350));
    EXPECT_EQ(description.GetSerialNumber(), "350");
    EXPECT_TRUE(description.HasProtocol(12));
    EXPECT_EQ(description.GetProtocolVersion(12), 7);
    EXPECT_TRUE(m_portManager->GetPort()->IsOpen());
    EXPECT_EQ(m_portManager->GetPort()->GetDeviceInfo().GetPortIndex(), PortOf(350));

    // A second usable instrument arriving later is left alone.
    Plug(ListedInstrument(36, "Fennik", 362));
    Rescan();
    PumpPending();
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35"));
    EXPECT_FALSE(m_portManager->IsRunning());
}

TEST_F(PortManagerMultiTest, TheChooserListsSeveralUsableInstrumentsAndConnectsTheChosenOne)
{
    auto brallo = Plug(ListedInstrument(35, "Brallo", 350, 305, 12));
    auto fennik = Plug(ListedInstrument(36, "Fennik", 360, 210, 4));
    Plug(ListedInstrument(7, "Stranger", 70));
    auto silent = Plug(ListedInstrument(35, "Silent", 352));
    silent->EnableLog();
    silent->Access([](Sim::CVirtualInstrument& i) { i.DropNextReply(); });
    Rescan();
    ASSERT_TRUE(AwaitFinished(3));
    ASSERT_TRUE(PumpUntil([&] { return !silent->Log().empty(); }, 3000));
    for (const auto& probe : m_portManager->GetProbes())
        if (probe->GetCtrlClient())
            probe->GetCtrlClient()->Notify();
    ASSERT_TRUE(AwaitFinished(4));

    m_chooser->m_user = [&] {
        EXPECT_THAT(m_chooser->Texts(),
                    UnorderedElementsAre("Brallo (v3.05 b12)", "Fennik (v2.10)",
                                         "Stranger (v1.00) Incompatible:  Product does not match.",
                                         "Silent (v1.00) Error: Probe timeout"));
        for (const auto& row : m_chooser->m_rows) {
            EXPECT_FALSE(row.current);
            EXPECT_EQ(row.usable, row.text == "Brallo (v3.05 b12)" || row.text == "Fennik (v2.10)") << row.text;
        }
        ASSERT_NE(m_chooser->Row("Fennik"), nullptr);
        EXPECT_EQ(m_chooser->Row("Fennik")->portIndex, PortOf(360));
        m_chooser->m_listener->OnDeviceChosen(m_chooser->Row("Fennik")->portIndex);
        m_chooser->EndChooser();
    };
    Settle();
    EXPECT_EQ(m_chooser->m_shownCount, 1);
    EXPECT_THAT(m_session.m_reports, ElementsAre("release"));
    EXPECT_EQ(m_portManager->GetPendingAction(), CPortManagerMulti::PENDING_SELECT);
    EXPECT_EQ(m_portManager->GetInterval(), CPortManagerMulti::kSelectDelayMs);
    m_portManager->Notify();
    EXPECT_THAT(m_session.m_reports, ElementsAre("release", "connected 36"));
    EXPECT_EQ(m_portManager->GetDeviceDescription().GetPortIndex(), PortOf(360));
    EXPECT_EQ(m_portManager->GetChosenPortIndex(), -1);
    EXPECT_EQ(m_portManager->GetProbes().size(), 1u);
    PumpPending();
    EXPECT_FALSE(m_portManager->GetFactory()->GetUSBMan().IsOpen(static_cast<std::uint8_t>(PortOf(350))))
        << "the other instruments are let go";
}

// The connected instrument is unplugged and plugged in again: the session hears it gone,
// then connected again without the chooser.
TEST_F(PortManagerMultiTest, TheSameInstrumentIsTakenAgainWithoutAsking)
{
    auto brallo = Plug(ListedInstrument(35, "Brallo", 350));
    Rescan();
    ASSERT_TRUE(AwaitFinished(1));
    Settle();
    ASSERT_THAT(m_session.m_reports, ElementsAre("connected 35"));
    CProbe* current = m_portManager->GetCurrentProbe();

    m_bus->Unplug(*brallo);
    Rescan();
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35", "disconnected"));
    EXPECT_EQ(m_portManager->GetProbes().size(), 10u) << "probing again";
    EXPECT_EQ(m_portManager->GetCurrentProbe(), current);

    // Another instrument of the same model is not the one that was connected.
    Plug(ListedInstrument(35, "Brallo", 353));
    Rescan();
    ASSERT_TRUE(AwaitFinished(1));
    PumpPending();
    EXPECT_EQ(m_session.m_reports.size(), 2u);
    EXPECT_FALSE(m_portManager->IsRunning());

    m_bus->Replug(*brallo);
    Rescan();
    ASSERT_TRUE(AwaitReports(3));
    EXPECT_EQ(m_session.m_reports.back(), "connected 35");
    EXPECT_EQ(m_portManager->GetDeviceDescription().GetSerialNumber(), "350");
    EXPECT_EQ(m_chooser->m_shownCount, 0);
    EXPECT_EQ(m_portManager->GetProbes().size(), 1u);
}

// The instrument comes back to its own probe, the current one, which must survive being
// selected again: it is neither closed nor deleted, and the session hears one connection.
TEST_F(PortManagerMultiTest, TheCurrentProbeReopeningItsInstrumentIsKept)
{
    auto brallo = Plug(ListedInstrument(35, "Brallo", 350));
    Rescan();
    ASSERT_TRUE(AwaitFinished(1));
    Settle();
    CProbe* current = m_portManager->GetCurrentProbe();
    ASSERT_NE(current, nullptr);

    m_bus->Unplug(*brallo);
    Rescan();
    ASSERT_EQ(m_portManager->GetProbes().size(), 10u);
    // Nine trace interfaces occupy the new probes, so that only the current probe waits.
    for (int i = 0; i < 9; ++i) {
        Sim::SInstrumentProfile trace = ListedInstrument(35, "Trace", 400 + i);
        trace.usb.interfaceKind = SUSBDeviceInfo::INTERFACE_TRACE;
        Plug(trace, Orsk::USB::kGuidGenericDriver);
    }
    Rescan();
    ASSERT_TRUE(PumpUntil(
        [&] { return CountProbes([](const CProbe& p) { return p.GetState() == CProbe::STATE_OPENED; }) == 9; }, 3000));

    m_bus->Replug(*brallo);
    Rescan();
    ASSERT_TRUE(AwaitReports(3));
    PumpPending();
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35", "disconnected", "connected 35"));
    EXPECT_EQ(m_portManager->GetCurrentProbe(), current);
    ASSERT_EQ(m_portManager->GetProbes().size(), 1u);
    EXPECT_EQ(m_portManager->GetProbes()[0].get(), current);
    EXPECT_TRUE(current->GetPort()->IsOpen());
    EXPECT_TRUE(current->GetDeviceDescription().HasProtocol(12));
}

// Switching: the user opens the chooser while connected, the current row is marked, another
// one is chosen; the session lets the current instrument go and the chosen one is taken.
TEST_F(PortManagerMultiTest, SwitchingReleasesTheCurrentInstrumentAndSelectsTheChosenOne)
{
    auto brallo = Plug(ListedInstrument(35, "Brallo", 350));
    Rescan();
    ASSERT_TRUE(AwaitFinished(1));
    Settle();
    auto fennik = Plug(ListedInstrument(36, "Fennik", 360));
    Rescan();
    PumpPending();

    int round = 0;
    m_chooser->m_user = [&] {
        ASSERT_TRUE(PumpUntil([&] { return m_chooser->m_rows.size() == 2; }, 3000));
        ASSERT_NE(m_chooser->Row("Brallo"), nullptr);
        EXPECT_TRUE(m_chooser->Row("Brallo")->current);
        EXPECT_FALSE(m_chooser->Row("Fennik")->current);
        if (round++ == 0) {
            // The current instrument chosen again: nothing happens.
            m_chooser->m_listener->OnDeviceChosen(m_chooser->Row("Brallo")->portIndex);
            EXPECT_EQ(m_chooser->m_listener, m_portManager.get());
        } else {
            m_chooser->m_listener->OnDeviceChosen(m_chooser->Row("Fennik")->portIndex);
        }
    };
    m_portManager->ShowChooser();
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35"));
    EXPECT_EQ(m_portManager->GetCurrentProbe()->GetDeviceDescription().GetSerialNumber(), "350");

    // The session refuses to let go while an operation runs: the choice waits.
    m_session.m_releaseAllowed = false;
    m_portManager->ShowChooser();
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35", "release"));
    EXPECT_EQ(m_portManager->GetChosenPortIndex(), PortOf(360));
    EXPECT_FALSE(m_portManager->IsRunning());

    // The session ends its session and asks for the chosen instrument.
    m_portManager->ReselectChosen();
    m_portManager->Notify();
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35", "release", "disconnected", "connected 36"));
    EXPECT_EQ(m_portManager->GetDeviceDescription().GetPortIndex(), PortOf(360));
    EXPECT_EQ(m_portManager->GetProbes().size(), 1u);
    PumpPending();

    // The released instrument is closed: it goes without a report.
    m_bus->Unplug(*brallo);
    Rescan();
    EXPECT_EQ(m_session.m_reports.size(), 4u);
}

// The session refuses the instrument (its OS is too old, say): it is released and the
// chooser shown; cancelled with nothing connected, probing stops until the chooser is asked
// for again.
TEST_F(PortManagerMultiTest, ARefusedInstrumentIsReleasedAndTheChooserShown)
{
    m_session.m_refused = {35};
    Plug(ListedInstrument(35, "Brallo", 350, 90));
    Rescan();
    ASSERT_TRUE(AwaitFinished(1));
    m_chooser->m_user = [&] {
        ASSERT_TRUE(PumpUntil([&] { return m_chooser->m_rows.size() == 1; }, 3000));
        EXPECT_EQ(m_chooser->m_rows[0].text, "Brallo (v0.90)");
        EXPECT_TRUE(m_chooser->m_rows[0].usable);
        EXPECT_FALSE(m_chooser->m_rows[0].current);
        m_chooser->m_listener->OnChooserCancelled();
    };
    Settle();
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35", "disconnected"));
    EXPECT_EQ(m_chooser->m_shownCount, 1);
    EXPECT_THAT(m_portManager->GetProbes(), IsEmpty());
    EXPECT_EQ(m_portManager->GetCurrentProbe(), nullptr);
    EXPECT_EQ(&m_portManager->GetDeviceDescription(), &SPortDeviceInfo::GetEmpty());
    EXPECT_FALSE(m_portManager->IsRunning()) << "the chooser just closed is not shown again by itself";

    Plug(ListedInstrument(36, "Fennik", 360));
    Rescan();
    PumpPending();
    EXPECT_EQ(m_session.m_reports.size(), 2u) << "nothing is probed";

    m_session.m_refused.clear();
    m_chooser->m_user = [&] {
        ASSERT_TRUE(PumpUntil([&] { return m_chooser->m_rows.size() == 2; }, 3000));
        m_chooser->m_listener->OnDeviceChosen(m_chooser->Row("Fennik")->portIndex);
    };
    m_portManager->ShowChooser();
    m_portManager->Notify();
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35", "disconnected", "release", "connected 36"));
}

// An instrument unplugged while it is asked is never reported examined, and leaves the
// list at once.
TEST_F(PortManagerMultiTest, AnInstrumentUnpluggedWhileListedOrAskedLeavesTheList)
{
    auto silent = Plug(ListedInstrument(35, "Silent", 352));
    silent->EnableLog();
    silent->Access([](Sim::CVirtualInstrument& i) { i.DropNextReply(); });
    auto brallo = Plug(ListedInstrument(35, "Brallo", 350));
    auto fennik = Plug(ListedInstrument(36, "Fennik", 360));
    Rescan();
    ASSERT_TRUE(AwaitFinished(2));
    ASSERT_TRUE(PumpUntil([&] { return !silent->Log().empty(); }, 3000));
    EXPECT_EQ(m_chooser->m_rows.size(), 2u);

    m_bus->Unplug(*silent);
    m_bus->Unplug(*fennik);
    Rescan();
    EXPECT_THAT(m_chooser->Texts(), ElementsAre("Brallo (v1.00)"));
    EXPECT_EQ(CountProbes([](const CProbe& p) { return p.GetCtrlClient() != nullptr; }), 0);
    Settle();
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35"));
}

TEST_F(PortManagerMultiTest, WithoutAnyUsableInstrumentTheChooserShowsWhatWasFound)
{
    Sim::SInstrumentProfile trace = ListedInstrument(35, "Trace", 351);
    trace.usb.interfaceKind = SUSBDeviceInfo::INTERFACE_TRACE;
    Plug(trace, Orsk::USB::kGuidGenericDriver);
    Rescan();
    ASSERT_TRUE(PumpUntil([&] { return m_portManager->IsRunning(); }, 3000)) << "a trace interface starts the settle time";
    m_chooser->m_user = [&] { EXPECT_THAT(m_chooser->m_rows, IsEmpty()); };
    Settle();
    EXPECT_EQ(m_chooser->m_shownCount, 1);
    EXPECT_TRUE(m_session.m_reports.empty());
    EXPECT_EQ(m_portManager->GetProbes().size(), 10u) << "closed without Cancel: probing goes on";
}

TEST_F(PortManagerMultiTest, DeletingTheManagerWhileProbingLeavesNothingBehind)
{
    auto silent = Plug(ListedInstrument(35, "Silent", 352));
    silent->EnableLog();
    silent->Access([](Sim::CVirtualInstrument& i) { i.DropNextReply(); });
    Plug(ListedInstrument(36, "Fennik", 360));
    Rescan();
    ASSERT_TRUE(PumpUntil([&] { return !silent->Log().empty(); }, 3000));
    m_portManager.reset();
    PumpPending();
    EXPECT_TRUE(m_session.m_reports.empty());
    EXPECT_EQ(Orsk::USB::CFactory::GetInstance(), nullptr);
}

// The session keeps a client on the port it was given past the disconnection (a file manager
// kept while a box is up), and the instrument comes back to a new probe: the old probe is
// retired, yet its port stays until that client has unregistered from it.
TEST_F(PortManagerMultiTest, APortTheSessionStillUsesOutlivesItsRetiredProbe)
{
    struct SQueryListener : Orsk::Protocol::Ctrl::ICtrlProtocol {
        void OnProtocolQueryCompleted(int) override {}
    } listener;
    auto brallo = Plug(ListedInstrument(35, "Brallo", 350));
    Rescan();
    ASSERT_TRUE(AwaitFinished(1));
    Settle();
    ASSERT_THAT(m_session.m_reports, ElementsAre("connected 35"));
    CProbe* first = m_portManager->GetCurrentProbe();
    auto kept = std::make_unique<Orsk::Protocol::Ctrl::CCtrlProtocol>(m_portManager->GetPort(), &listener);

    m_bus->Unplug(*brallo);
    Rescan();
    m_bus->Replug(*brallo);
    Rescan();
    ASSERT_TRUE(AwaitReports(3));
    PumpPending();
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35", "disconnected", "connected 35"));
    EXPECT_NE(m_portManager->GetCurrentProbe(), first) << "a new probe took the instrument";
    kept.reset();
    PumpPending();
}

/*
 * Runs the control client over the USB port against a virtual device, from a plain query through
 * an unplug to a thousand random exchanges. Connect plugs the device in, rescans the bus and
 * builds port and client; after that a test changes the bus and calls Rescan before it looks at
 * the port again. The instrument is reached through the device's Access, while answers gather in
 * the listener, which also notes the thread they came on. The long test keeps one result per round
 * as its measure that no query is left hanging.
 */
#include <random>

#include <gtest/gtest.h>
#include <wx/thread.h>

#include "orsk/port/portusb.h"
#include "orsk/protocol/ctrl/ctrlprotocol.h"
#include "orsk/protocol/ctrl/ictrlprotocol.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "tests/orsk/usb/rawendpoint.h"
#include "tests/orsk/usb/virtualbus.h"
#include "tests/support/eventpump.h"
#include "tests/support/filetransferdriver.h"

using namespace Orsk::Protocol::Ctrl;
using Sorvel::Test::CRawEndpoint;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

namespace {

// Checks that every answer reaches the client on the GUI thread.
class CUsbListener : public ICtrlProtocol {
public:
    void OnProtocolQueryCompleted(int result) override
    {
        m_results.push_back(result);
        // Once false it stays false, so a single answer on another thread is still visible at the
        // end of a test.
        m_onGuiThread = m_onGuiThread && wxThread::IsMain();
    }
    std::vector<int> m_results;
    bool m_onGuiThread = true;
};

// The whole link: factory, manager, virtual backend, virtual instrument, USB port and
// the control client, with the transfers on the backend's I/O thread.
class CtrlOverUSBTest : public Sorvel::Test::CVirtualBusTest {
protected:
    void Connect(Sim::SInstrumentProfile profile)
    {
        // The device is on the bus and scanned before the port is built, and events are pumped
        // last, so tests find the port open when Connect returns.
        m_device = Plug(profile);
        Rescan();
        m_port = std::make_unique<Orsk::Port::CPortUSB>(
            m_factory.get(), Orsk::USB::SUSBDeviceFilter(Orsk::USB::SUSBDeviceFilter::ANY, 0), &m_owner, 0);
        m_client = std::make_unique<CCtrlProtocol>(m_port.get(), &m_listener);
        PumpPending();
    }

    // Owner and listener are declared before port and client, which hold pointers to them, and so
    // are destroyed after them.
    wxEvtHandler m_owner;
    CUsbListener m_listener;
    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    std::unique_ptr<Orsk::Port::CPortUSB> m_port;
    std::unique_ptr<CCtrlProtocol> m_client;
};

} // namespace

TEST_F(CtrlOverUSBTest, TheInstrumentListsItsProtocols)
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic(7);
    profile.productId = 35;
    Connect(profile);
    ASSERT_TRUE(m_port->IsOpen());
    EXPECT_EQ(m_port->GetDeviceInfo().GetProductId(), 35);

    ASSERT_EQ(m_client->QueryProtocols(), CCtrlProtocol::QUERY_SENT);
    ASSERT_TRUE(PumpUntil([&] { return !m_listener.m_results.empty(); }, 2000));
    EXPECT_EQ(m_listener.m_results, std::vector<int>{ICtrlProtocol::QUERY_COMPLETED});
    EXPECT_TRUE(m_listener.m_onGuiThread);
    EXPECT_EQ(m_client->GetProtocolVersion(12), 7);
    EXPECT_EQ(m_client->GetProtocolVersion(6), 1);
    EXPECT_TRUE(m_client->HasProtocol(13));
    EXPECT_FALSE(m_client->HasProtocol(3));
}

TEST_F(CtrlOverUSBTest, AnUnplugBeforeTheReplyEndsInTheTimeoutAndAReplugServesAgain)
{
    Connect(Sim::SInstrumentProfile::Generic());
    m_device->EnableLog();
    m_device->Access([](Sim::CVirtualInstrument& i) { i.HoldReplies(); });
    m_client->QueryProtocols();
    // The unplug must come after the instrument has taken the query; otherwise there would be no
    // held reply to lose.
    PumpUntil([&] { return !m_device->Log().empty(); });
    m_bus->Unplug(*m_device);
    Rescan();
    EXPECT_FALSE(m_port->IsOpen());
    m_client->Notify(); // the reply timer runs out
    EXPECT_EQ(m_listener.m_results, std::vector<int>{ICtrlProtocol::QUERY_TIMEOUT});

    m_device->Access([](Sim::CVirtualInstrument& i) { i.ReleaseHeld(); }); // lost with the cable
    m_bus->Replug(*m_device);
    Rescan();
    ASSERT_TRUE(m_port->IsOpen());
    ASSERT_EQ(m_client->QueryProtocols(), CCtrlProtocol::QUERY_SENT);
    ASSERT_TRUE(PumpUntil([&] { return m_listener.m_results.size() == 2; }, 2000));
    EXPECT_EQ(m_listener.m_results.back(), ICtrlProtocol::QUERY_COMPLETED);
}

// Many short exchanges with the cable pulled at random: a control query, a raw frame and a
// small file written into the instrument, read back and deleted, the cable pulled at a random
// file-transfer request in one round of ten. Every exchange ends, in an answer or in the
// disconnection, and the link comes back each time.
TEST_F(CtrlOverUSBTest, ThousandExchangesWithRandomUnplugs)
{
    using namespace Tavik::Protocol::FileTransfer;
    using Orsk::Protocol::FileTransfer::CFileTransfer;
    using Orsk::Protocol::FileTransfer::SFileLocation;
    constexpr int kProgram = 1;
    Connect(Sim::SInstrumentProfile::Generic());
    CRawEndpoint raw(m_port.get());
    Sorvel::Test::CFileTransferDriver files(m_port.get(), 10);
    // The steps stop at the first failure. Begin comes last because file requests need an open
    // partition, and a replug has to open it anew.
    auto openSession = [&] {
        return files.AwaitIdle() && !files.ListPartitions().empty() && files.Run(files.Client().Begin(kProgram));
    };
    ASSERT_TRUE(openSession());
    std::mt19937 random(20240601);
    int answered = 0;
    int transferred = 0;
    int unplugs = 0;
    for (int round = 0; round < 1000; ++round) {
        ASSERT_TRUE(m_port->IsOpen()) << round;
        const size_t before = m_listener.m_results.size();
        const bool unplug = random() % 10 == 0;
        m_client->QueryProtocols();
        raw.SendPayload(CRawEndpoint::Pattern(random() % 3000, static_cast<uint8_t>(round)));
        if (unplug) {
            // The cut falls on the first to fifth file-transfer request counted from here, so that
            // it lands inside the download, upload and delete below.
            const int nth = 1 + static_cast<int>(random() % 5);
            m_device->Access([&](Sim::CVirtualInstrument& i) { i.UnplugAtFrame(kProtocolId, -1, nth); });
        }
        // Walks through 8 banks of 16 locations and starts again after 128 rounds: round 200 gives
        // bank 12 % 8 = 4 and location 8.
        const SFileLocation where(kProgram, round / 16 % 8, round % 16);
        const Sorvel::Test::Bytes data = CRawEndpoint::Pattern(random() % 3000, static_cast<uint8_t>(round + 1));
        Sorvel::Test::Bytes back;
        // Each step runs only if the one before succeeded, so a cut during the download skips
        // upload and delete.
        const bool done = files.Download(where, data, "Round").status == 0 && files.Upload(where, back).status == 0 &&
                          files.Run(files.Client().Delete(where));
        if (unplug) {
            ASSERT_FALSE(done) << round;
            ASSERT_TRUE(files.IsDeviceGone()) << round << ": the cut request's write found the instrument gone";
            Rescan();
            ASSERT_TRUE(files.IsDisconnected()) << round;
            ++unplugs;
            // The query may have been answered before the cut. Only an unanswered one is ended by
            // hand, which gives every round the result awaited at its end.
            if (m_listener.m_results.size() == before)
                m_client->Notify(); // an unanswered query ends in its time-out
            m_bus->Replug(*m_device);
            Rescan();
            files.Recover();
            ASSERT_TRUE(openSession()) << round;
            // Every round uses the name "Round", so a leftover file could get in the way of the
            // next download. The cut may also have left nothing; then the delete fails and the
            // driver has to recover.
            if (!files.Run(files.Client().Delete(where))) // what the cut round left
                files.Recover();
        } else {
            ASSERT_TRUE(done) << round;
            ASSERT_EQ(back, data) << round;
            ++transferred;
        }
        ASSERT_TRUE(PumpUntil([&] { return m_listener.m_results.size() > before; }, 2000)) << round;
        answered += m_listener.m_results.back() == ICtrlProtocol::QUERY_COMPLETED;
    }
    EXPECT_GT(unplugs, 50);
    // About 100 of the 1000 rounds are cut, and their queries may end in the time-out; the bound
    // leaves room for that.
    EXPECT_GT(answered, 800);
    EXPECT_EQ(transferred, 1000 - unplugs);
    EXPECT_TRUE(m_listener.m_onGuiThread);
    EXPECT_TRUE(files.IsOnGuiThread());
}

/*
 * Builds two kinds of link to a virtual instrument and the session that drives the real file
 * manager over either one. Requests pass from the session through the manager and its transfer
 * client to the link's port, and the waits pump the event loop until a condition holds. The link
 * and the listener are held by reference, so they must outlive the session. Start has to succeed
 * before Differences has a full set of partitions to set against the instrument's own content.
 */
#include "tests/support/managersession.h"

#include <map>
#include <tuple>

#include <wx/event.h>

#include "orsk/filemanager/partition.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/port/portusb.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/scaps.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbman.h"
#include "sim/instrumentcontent.h"
#include "sim/loopbacklink.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"
#include "tests/support/eventpump.h"

namespace Sorvel::Test {

using Orsk::FileManager::CFileManager;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileTransfer;

namespace {

// The port is built from the instrument, so the instrument is declared first; it is then also
// destroyed last.
class CLoopbackLink : public IInstrumentLink {
public:
    explicit CLoopbackLink(const Sim::SInstrumentProfile& profile) : m_instrument(profile), m_port(m_instrument)
    {
        m_port.Plug();
    }

    Tavik::Port::CPortBase* Port() override { return &m_port; }
    void Access(const std::function<void(Sim::CVirtualInstrument&)>& call) override { call(m_instrument); }
    void Unplug() override { m_port.Unplug(); }
    void Replug() override { m_port.Plug(); }
    // There is no bus to scan on this link, so there is nothing to do.
    void NoticeUnplug() override {}
    const char* Name() const override { return "loopback"; }

private:
    Sim::CVirtualInstrument m_instrument;
    Sim::CLoopbackPort m_port;
};

class CUSBLink : public IInstrumentLink {
public:
    explicit CUSBLink(const Sim::SInstrumentProfile& profile)
    {
        // The factory takes ownership of the bus, so a plain pointer is kept first for later
        // unplugging and replugging. It is valid only as long as m_factory lives.
        auto bus = std::make_unique<Sim::CVirtualUSBBackend>();
        m_bus = bus.get();
        m_device = m_bus->Plug(profile);
        m_factory = std::make_unique<Orsk::USB::CFactory>(&m_owner, -1, std::move(bus));
        // The device is already on the bus, and this scan runs before the port that is to find it
        // is made.
        Rescan();
        m_port = std::make_unique<Orsk::Port::CPortUSB>(
            m_factory.get(), Orsk::USB::SUSBDeviceFilter(Orsk::USB::SUSBDeviceFilter::ANY, 0), &m_owner, 0);
    }
    ~CUSBLink() override
    {
        // The port goes before the factory it was given. The last pump delivers events still
        // queued while m_owner, destroyed only after this body, exists to take them.
        m_port.reset();
        m_factory.reset();
        PumpPending();
    }

    Tavik::Port::CPortBase* Port() override { return m_port.get(); }
    void Access(const std::function<void(Sim::CVirtualInstrument&)>& call) override { m_device->Access(call); }
    void Unplug() override
    {
        m_bus->Unplug(*m_device);
        Rescan();
    }
    void Replug() override
    {
        // The scan has to follow the replug, and the reopen timer the scan, so that each step sees
        // the result of the one before. Calling Notify by hand saves the test a real wait.
        m_bus->Replug(*m_device);
        Rescan();
        // The port opens a device that came back after its own short wait.
        m_port->GetReopenTimer().Notify();
        PumpPending();
    }
    void NoticeUnplug() override
    {
        if (!m_device->IsPlugged())
            Rescan();
    }
    const char* Name() const override { return "usb"; }

private:
    void Rescan()
    {
        // Events queued earlier are delivered before the scan, and those the scan itself queues
        // after it, so the caller returns to a settled state.
        PumpPending();
        m_factory->GetUSBMan().GetRescanTimer().Notify();
        PumpPending();
    }

    wxEvtHandler m_owner;
    Sim::CVirtualUSBBackend* m_bus = nullptr;
    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    std::unique_ptr<Orsk::USB::CFactory> m_factory;
    std::unique_ptr<Orsk::Port::CPortUSB> m_port;
};

// Makes the key under which both sides of the comparison file a record, such as "0/1/5" for
// partition 0, bank 1, location 5. Keys sort as text, so "0/10/0" comes before "0/2/0" in the
// reports.
std::string Where(int partition, int32_t bank, int32_t location)
{
    return std::to_string(partition) + "/" + std::to_string(bank) + "/" + std::to_string(location);
}

} // namespace

std::unique_ptr<IInstrumentLink> MakeLoopbackLink(const Sim::SInstrumentProfile& profile)
{
    return std::make_unique<CLoopbackLink>(profile);
}

std::unique_ptr<IInstrumentLink> MakeUSBLink(const Sim::SInstrumentProfile& profile)
{
    return std::make_unique<CUSBLink>(profile);
}

CManagerSession::CManagerSession(IInstrumentLink& link, const Sim::SInstrumentProfile& profile,
                                 Orsk::FileManager::ICallback& listener, const CFileManager::SSettings& settings,
                                 Orsk::FileManager::CFileCache* cache)
    : m_link(link), m_profile(profile), m_listener(listener)
{
    Tavik::Port::CPortBase* port = link.Port();
    // The manager owns the client this maker returns. m_client only borrows it, so that Await and
    // the tests can reach its timers and state.
    m_fileManager = std::make_unique<CFileManager>(
        [this, port](Orsk::Protocol::FileTransfer::IFileTransfer& client)
            -> std::unique_ptr<Orsk::Protocol::FileTransfer::IFileTransferClient> {
            auto made = std::make_unique<CFileTransfer>(port, &client);
            m_client = made.get();
            return made;
        },
        settings, cache);
    // The partition list is not known yet; Start registers the listener for each index once it has
    // the count.
    m_fileManager->AddCallback(0, &m_listener);
}

CManagerSession::~CManagerSession()
{
    // The manager and its client go first, and what they left in the event queue is then
    // delivered, while the caller's link and listener still exist.
    m_fileManager.reset();
    PumpPending();
}

bool CManagerSession::Await(const std::function<bool()>& condition, int limitMs)
{
    return PumpUntil(
        [&] {
            // Runs at each check of the condition, so a poll that would be due in a second is
            // fired at once and a long erase costs the test little time.
            if (m_client->Endpoint().IsSecondTimerRunning())
                m_client->Endpoint().FireSecondTimer();
            return condition();
        },
        limitMs);
}

bool CManagerSession::AwaitIdle(int limitMs)
{
    // Also ends on a lost connection, since the manager would not become idle then and the wait
    // would use up its whole limit. True therefore does not prove that the manager is idle.
    return Await(
        [&] {
            const int32_t state = m_fileManager->GetState();
            return state == CFileManager::STATE_IDLE || state == CFileManager::STATE_NOT_READY;
        },
        limitMs);
}

bool CManagerSession::Start(int limitMs)
{
    // The client must have connected before the session is reset. Each wait in Start gets the full
    // limitMs, so three waits of 10000 can take 30 seconds in all.
    if (!Await([&] { return m_client->GetState() == CFileTransfer::STATE_IDLE; }, limitMs))
        return false;
    Orsk::Product::SelectProduct(Orsk::Product::SCaps{m_profile.productId, m_profile.osVersion, m_profile.osBuild,
                                                      static_cast<uint32_t>(m_profile.FileTransferVersion()),
                                                      m_profile.variant});
    m_fileManager->SetProtocolVersion(m_profile.FileTransferVersion());
    if (m_fileManager->GetSessionSteps().ResetSession() != Orsk::FileManager::ICommand::RESULT_SUCCESS || !AwaitIdle(limitMs))
        return false;
    // AwaitIdle also accepts a manager that is not ready, so an empty partition list is treated as
    // a failed start.
    const int count = m_fileManager->GetPartitionCount();
    if (count == 0)
        return false;
    wxArrayString names;
    for (int index = 0; index < count; ++index) {
        names.Add(m_fileManager->GetPartitionName(index));
        m_fileManager->AddCallback(index, &m_listener);
    }
    // Acts on the product selected above, and needs the names in index order.
    Orsk::Product::GetProduct()->UpdatePartitionIndex(names);
    if (m_fileManager->RefreshAllPartitions() != Orsk::FileManager::ICommand::RESULT_SUCCESS || !AwaitIdle(limitMs))
        return false;
    // Tells a finished read from a connection lost during it, as AwaitIdle returns true for both.
    return m_fileManager->IsIdle();
}

int CManagerSession::Find(const wxString& name)
{
    for (int index = 0; index < m_fileManager->GetPartitionCount(); ++index)
        if (m_fileManager->GetPartitionName(index) == name)
            return index;
    return -1;
}

// Files each side's records in a map under the same keys, then compares the maps in both
// directions. Usage is compared on the way, while the instrument is accessible.
std::vector<std::string> CManagerSession::Differences()
{
    // name, type, size, CRC of each file by partition and place.
    using SFacts = std::tuple<std::string, std::string, uint32_t, uint32_t>;
    std::map<std::string, SFacts> live;
    std::map<std::string, SFacts> stored;
    std::vector<std::string> differences;
    // Where the instrument reports no CRCs, the live records know none.
    std::map<int, bool> crcReported;
    const int count = m_fileManager->GetPartitionCount();
    for (int index = 0; index < count; ++index) {
        const Orsk::FileManager::CPartition& partition = *m_fileManager->GetPartition(index);
        crcReported[index] = partition.GetInfo().HasFlag(Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_CRC_VALID);
        for (auto it = partition.FilesBegin(); it != partition.FilesEnd(); ++it) {
            const CFile& file = *it->second;
            live[Where(index, file.GetBank(), file.GetLocation())] =
                SFacts{file.GetName().ToStdString(wxConvISO8859_1), file.GetType().ToString().ToStdString(),
                       static_cast<uint32_t>(file.GetSize()), static_cast<uint32_t>(file.GetCRC())};
        }
    }
    // The call fills stored and differences by reference, so it must have run to its end before
    // Access returns.
    m_link.Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        if (content.PartitionCount() != count)
            differences.push_back("partition count " + std::to_string(count) + " live, " +
                                  std::to_string(content.PartitionCount()) + " on the instrument");
        // Only partitions both sides have are read. With 3 live and 2 on the instrument, the files
        // of live partition 2 are later reported as "only live".
        for (int index = 0; index < count && index < content.PartitionCount(); ++index) {
            // Without reported CRCs the stored side gets 0xFFFFFFFF, which matches only a live
            // record holding that same value; a computed CRC would make such files differ.
            for (const auto& [key, file] : content.Files(index))
                stored[Where(index, key.bank, key.location)] =
                    SFacts{file.name, Orsk::FileStream::STypeCode::FromInt(static_cast<int32_t>(file.typeCode))
                                          .ToString()
                                          .ToStdString(),
                           file.size, crcReported[index] ? file.Crc() : 0xFFFFFFFFu};
            const auto usage = content.Usage(index);
            const auto& held = m_fileManager->GetPartition(index)->GetUsage();
            // The instrument's list sets the number of entries compared, so the live one must be
            // at least as long.
            for (size_t u = 0; u < usage.size(); ++u)
                if (static_cast<int64_t>(usage[u]) != held[u])
                    differences.push_back("usage " + std::to_string(u) + " of partition " + std::to_string(index) +
                                          ": " + std::to_string(held[u]) + " live, " + std::to_string(usage[u]) +
                                          " on the instrument");
        }
    });
    const auto describe = [](const SFacts& facts) {
        return std::get<0>(facts) + " " + std::get<1>(facts) + " " + std::to_string(std::get<2>(facts)) + " " +
               std::to_string(std::get<3>(facts));
    };
    for (const auto& [where, facts] : live) {
        const auto found = stored.find(where);
        if (found == stored.end())
            differences.push_back(where + " " + describe(facts) + " only live");
        else if (found->second != facts)
            differences.push_back(where + " " + describe(facts) + " live, " + describe(found->second) +
                                  " on the instrument");
    }
    // Changed files were reported in the first pass, so only keys the live side lacks are added
    // here.
    for (const auto& [where, facts] : stored)
        if (!live.count(where))
            differences.push_back(where + " " + describe(facts) + " only on the instrument");
    return differences;
}

} // namespace Sorvel::Test

/*
 * Runs a session manager over a virtual USB bus and records what it reports. Make builds the
 * manager from makers that hand it the port manager, bus and file client while the fixture keeps
 * raw pointers to them, so these pointers are good only as long as their owners live. Make has to
 * come before Plug, Rescan and Differences, which use the pointers unchecked. Reports reach the
 * window as lines in m_lines, which Has, Count and Await search and Take empties. Differences
 * compares the manager's partitions with the simulated instrument's files.
 */
#include "tests/orsk/protocolmanager/sessionwindow.h"

#include "orsk/progress/overallprogress.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/port/portusb.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/usbman.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"
#include "tests/support/eventpump.h"

namespace Sorvel::Test {

using Orsk::ProtocolManager::CManager;

void CSessionWindow::OnPartitionsDefined()
{
    // Noted before the early return, so the line is there even when the window does not listen.
    Note("PartitionsDefined");
    if (!m_listensToPartitions)
        return;
    for (int partition = 0; partition < m_manager->GetFileCommands().GetPartitionCount(); ++partition)
        m_manager->GetFileCommands().AddCallback(partition, &m_listener);
}

void CSessionWindow::OnProtocolNotSupported(const wxString& text)
{
    Note("ProtocolNotSupported");
    // Kept under a fixed title in m_errors only; unlike ShowError, nothing goes to m_told.
    m_errors.emplace_back(text, "Protocol Not Supported");
}

void CSessionWindow::ShowError(const wxString& text, const wxString& title)
{
    // A box without a text or without a title leaves no trace at all: no line, no m_errors entry,
    // nothing in m_told.
    if (text.empty() || title.empty())
        return;
    // The line holds the title alone: title "Backup" with text "Failed" gives "Error Backup" here
    // and "Backup: Failed" in m_told.
    Note("Error " + title.ToStdString());
    m_errors.emplace_back(text, title);
    m_told.push_back((title + ": " + text).utf8_string());
}

void CSessionWindow::OnPartitionCheck(int partition, EVerdict verdict, const wxString& text)
{
    // No line is noted, so Await cannot wait for a check; read m_checks instead.
    m_checks[partition] = {verdict, text};
}

Orsk::Progress::EProgressAnswer CSessionWindow::OnProgress(const Orsk::Progress::SOverallProgress& progress)
{
    if (progress.operation == Orsk::Progress::OVERALL_FEATURE)
        m_featurePercents.push_back(progress.percent);
    // Runs before m_progressAnswer is read, so the hook can still change the answer to this very
    // report.
    if (m_onProgress)
        m_onProgress();
    return m_progressAnswer;
}

bool CSessionWindow::Has(const std::string& line) const
{
    // The whole line has to match: "SessionReady" does not find "SessionReady 0".
    return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
}

int CSessionWindow::Count(const std::string& line) const
{
    return static_cast<int>(std::count(m_lines.begin(), m_lines.end(), line));
}

bool CSessionWindow::Await(const std::string& line, int limitMs) const
{
    // A line kept from an earlier report satisfies this too; call Take first to wait for a new
    // one.
    return PumpUntil([&] { return Has(line); }, limitMs);
}

std::vector<std::string> CSessionWindow::Take()
{
    std::vector<std::string> lines;
    // Only the lines are emptied; m_errors, m_told, m_checks and the histories keep growing.
    lines.swap(m_lines);
    return lines;
}

int CMeasuringPrompt::MeasureTextWidth(const wxString& text)
{
    // Looked up with find, since operator[] would add a zero width for every unknown text.
    const auto found = m_widths.find(text);
    return found != m_widths.end() ? found->second : CScriptedPrompt::MeasureTextWidth(text);
}

CSessionFixture::CSessionFixture() = default;

CSessionFixture::~CSessionFixture()
{
    // Ended here rather than by member destruction, so that what the teardown posted is handled
    // while the window and the prompt still exist.
    m_manager.reset();
    PumpPending();
}

void CSessionFixture::Make(int options, Orsk::ProtocolManager::CManager::EPortManagerKind kind)
{
    CManager::SCacheSettings cache;
    cache.folder = m_scratch.Path("cache");
    cache.maxSizeMB = 1024;
    CManager::SServices services;
    services.prompt = &m_prompt;
    // Read once, here: a test has to set m_featureMaker before it calls Make.
    services.featureMaker = m_featureMaker;
    services.portManagerMaker = [this](Orsk::ProtocolManager::IPortManager* owner,
                                       const Orsk::USB::SUSBDeviceFilter& filter) {
        auto bus = std::make_unique<Sim::CVirtualUSBBackend>();
        // Taken before the move below, which leaves bus null.
        m_bus = bus.get();
        auto manager = std::make_unique<CRecordingPortManager>(owner, filter, std::move(bus));
        m_portManager = manager.get();
        return manager;
    };
    // The outer maker only binds the port; the client is created when the inner one is called with
    // its listener, and each new client replaces m_fileClient.
    services.fileClientMaker = [this](Orsk::Port::CPortUSB* port) {
        return [this, port](Orsk::Protocol::FileTransfer::IFileTransfer& listener) {
            auto client = std::make_unique<Orsk::Protocol::FileTransfer::CFileTransfer>(port, &listener);
            m_fileClient = client.get();
            return std::unique_ptr<Orsk::Protocol::FileTransfer::IFileTransferClient>(std::move(client));
        };
    };
    const Orsk::USB::SUSBDeviceFilter filter(Orsk::USB::SUSBDeviceFilter::ANY,
                                             Orsk::USB::SUSBDeviceInfo::INTERFACE_MAIN);
    m_manager = std::make_unique<CManager>(filter, options, 126, &m_window, &m_window, cache, kind, services);
    // OnPartitionsDefined goes through this pointer, so it has to be set before events are pumped.
    m_window.m_manager = m_manager.get();
}

void CSessionFixture::PollErasesNow()
{
    // The manager is tested first because Discard resets it but leaves m_fileClient as it was.
    if (m_manager && m_manager->GetFileManager() && m_fileClient && m_fileClient->Endpoint().IsSecondTimerRunning())
        m_fileClient->Endpoint().FireSecondTimer();
}

void CSessionFixture::Discard()
{
    m_manager.reset();
    PumpPending();
    // Replaced after the pump, so late reports go into the old window and vanish with it. The
    // hooks, m_progressAnswer and m_listensToPartitions return to their defaults as well and have
    // to be set again.
    m_window = CSessionWindow();
}

std::shared_ptr<Sim::CVirtualUSBDevice> CSessionFixture::Plug(Sim::SInstrumentProfile profile)
{
    return m_bus->Plug(std::move(profile));
}

void CSessionFixture::Rescan()
{
    PumpPending();
    m_portManager->GetFactory()->GetUSBMan().GetRescanTimer().Notify();
    PumpPending();
}

std::shared_ptr<Sim::CVirtualUSBDevice> CSessionFixture::Connect(Sim::SInstrumentProfile profile)
{
    auto device = Plug(std::move(profile));
    Rescan();
    // The device is returned even if the wait runs out or the session ends with another result; a
    // test that depends on success checks Has itself.
    m_window.Await("SessionReady 0");
    return device;
}

// Files as "partition/bank/location name size".
std::vector<std::string> CSessionFixture::Differences(Sim::CVirtualUSBDevice& device) const
{
    // Both sides are written in the same form, such as "0/1/4 Grand 5", and compared as text. A
    // file whose size alone differs therefore gives two differences, one from each side.
    std::set<std::string> live;
    std::set<std::string> stored;
    const int count = m_manager->GetFileCommands().GetPartitionCount();
    for (int index = 0; index < count; ++index) {
        const Orsk::FileManager::CPartition& partition = *m_manager->GetFileCommands().GetPartition(index);
        for (auto it = partition.FilesBegin(); it != partition.FilesEnd(); ++it)
            live.insert(std::to_string(index) + "/" + std::to_string(it->second->GetBank()) + "/" +
                        std::to_string(it->second->GetLocation()) + " " +
                        it->second->GetName().ToStdString(wxConvISO8859_1) + " " +
                        std::to_string(it->second->GetSize()));
    }
    int instrumentCount = 0;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        instrumentCount = content.PartitionCount();
        for (int index = 0; index < content.PartitionCount(); ++index)
            for (const auto& [key, file] : content.Files(index))
                stored.insert(std::to_string(index) + "/" + std::to_string(key.bank) + "/" +
                              std::to_string(key.location) + " " + file.name + " " + std::to_string(file.size));
    });
    std::vector<std::string> differences;
    if (count != instrumentCount)
        differences.push_back("partition count " + std::to_string(count) + " live, " +
                              std::to_string(instrumentCount) + " on the instrument");
    for (const std::string& file : live)
        if (!stored.count(file))
            differences.push_back(file + " only live");
    for (const std::string& file : stored)
        if (!live.count(file))
            differences.push_back(file + " only on the instrument");
    return differences;
}

} // namespace Sorvel::Test

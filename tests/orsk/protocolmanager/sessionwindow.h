#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "orsk/protocolmanager/icallback.h"
#include "orsk/progress/iprogress.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/protocolmanager/portmanager/portmanager.h"
#include "sim/instrumentprofile.h"
#include "tests/support/recordingcallback.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scriptedprompt.h"

namespace Orsk::Protocol::FileTransfer {
class CFileTransfer;
}

namespace Sim {
class CVirtualUSBBackend;
class CVirtualUSBDevice;
}

namespace Sorvel::Test {

// Stands in for the main window: keeps one line per report of the session ("BusyStart",
// "SessionReady 0", "Error <title>: <text>", ...), the status fields, and, like the real
// window's partition pages, listens to every partition once the partitions are known
// (unless told not to).
class CSessionWindow : public Orsk::ProtocolManager::ICallback, public Orsk::Progress::IProgress {
public:
    void OnPartitionsDefined() override;
    void OnSessionReady(EResult result) override { Note("SessionReady " + std::to_string(result)); }
    void OnDisconnected() override { Note("Disconnected"); }
    void OnProtocolNotSupported(const wxString& text) override;
    void OnBusyEnd(EResult result) override { Note("BusyEnd " + std::to_string(result)); }
    void OnBusyStart() override { Note("BusyStart"); }
    void CloseWindow() override { Note("CloseWindow"); }
    void SetStatusText(const wxString& text, int field) override
    {
        m_status[field] = text;
        if (field == kActivityField) {
            m_statusHistory.push_back(text);
            m_told.push_back(text.utf8_string());
        }
    }
    void OnInstrumentEvent(wxEvent&) override { Note("InstrumentEvent"); }
    void ShowError(const wxString& text, const wxString& title) override;
    void OnPartitionCheck(int partition, EVerdict verdict, const wxString&) override;

    void SetStatusText(const wxString& text) override { SetStatusText(text, kActivityField); }
    void SetProgressMode(bool) override {}
    void RefreshLocations(const std::vector<Orsk::Protocol::FileTransfer::SFileLocation>&) override {}
    void ShowPartition(int partition, int bank) override
    {
        Note("ShowPartition " + std::to_string(partition) + " " + std::to_string(bank));
    }
    Orsk::Progress::EProgressAnswer OnProgress(const Orsk::Progress::SOverallProgress& progress) override;

    // Whether the line has been reported (since the last Take).
    bool Has(const std::string& line) const;
    // Pumps the event loop until the line is reported.
    bool Await(const std::string& line, int limitMs = 10000) const;
    std::vector<std::string> Take();
    int Count(const std::string& line) const;

    Orsk::ProtocolManager::CManager* m_manager = nullptr;
    CRecordingCallback m_listener;
    std::vector<std::string> m_lines;
    std::map<int, wxString> m_status;
    // Every activity text in order.
    std::vector<wxString> m_statusHistory;
    std::vector<std::pair<wxString, wxString>> m_errors;  // text, title
    // Every activity text and box text in order ("<title>: <text>"), which a sweep keeps to
    // its end, where it looks for what the runs' end checks found.
    std::vector<std::string> m_told;
    // The latest content check of each partition: verdict and text.
    std::map<int, std::pair<int, wxString>> m_checks;
    // Every percent a feature reported, in order.
    std::vector<double> m_featurePercents;
    // Called at every progress report, before it is answered.
    std::function<void()> m_onProgress;
    // What OnProgress answers.
    Orsk::Progress::EProgressAnswer m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
    // Whether the window listens to every partition once they are known, as the real one does.
    bool m_listensToPartitions = true;
    // Called with every line as it is reported, from inside the report.
    std::function<void(const std::string& line)> m_onLine;

private:
    void Note(const std::string& line)
    {
        m_lines.push_back(line);
        if (m_onLine)
            m_onLine(line);
    }
};

// A prompt whose texts are measured from a table (others by the estimate).
class CMeasuringPrompt : public CScriptedPrompt {
public:
    int MeasureTextWidth(const wxString& text) override;
    std::map<wxString, int> m_widths;
};

// The single-instrument port manager, with the chooser's operations recorded, for the
// session in the several-instrument mode.
class CRecordingPortManager : public Orsk::ProtocolManager::CPortManager {
public:
    using CPortManager::CPortManager;
    void ShowChooser() override { m_calls.push_back("ShowChooser"); }
    void ReselectChosen() override { m_calls.push_back("ReselectChosen"); }
    void ReleaseInstrument() override { m_calls.push_back("ReleaseInstrument"); }
    std::vector<std::string> m_calls;
};

// A session over the virtual USB bus, with the recording window and a scripted prompt.
// Nothing waits for real time: the USB manager's rescan is fired by the tests.
class CSessionFixture {
public:
    CSessionFixture();
    ~CSessionFixture();

    void Make(int options = Orsk::ProtocolManager::CProtocolClients::OPTION_FILE_TRANSFER |
                            Orsk::ProtocolManager::CProtocolClients::OPTION_DISPLAY,
              Orsk::ProtocolManager::CManager::EPortManagerKind kind =
                  Orsk::ProtocolManager::CManager::PORT_MANAGER_SINGLE);
    // Ends the session and forgets what the window heard, for the next case of a table.
    void Discard();
    std::shared_ptr<Sim::CVirtualUSBDevice> Plug(Sim::SInstrumentProfile profile);
    // Lets the device changes arrive, fires the rescan and handles what it posted.
    void Rescan();
    // Plugs the instrument in and waits for its synchronisation to end.
    std::shared_ptr<Sim::CVirtualUSBDevice> Connect(Sim::SInstrumentProfile profile);
    // Where the live partitions and the instrument's files differ; empty when they agree.
    std::vector<std::string> Differences(Sim::CVirtualUSBDevice& device) const;
    // Fires the file-transfer client's erase-status poll where it waits for its timer: the
    // virtual instrument advances an erase a step per poll, whatever the time between them.
    void PollErasesNow();
    // The session's file commands, as the window, its panes and the features are given them.
    Orsk::ProtocolManager::CFileCommands& Commands() const { return m_manager->GetFileCommands(); }

    CScratchFolder m_scratch;
    CMeasuringPrompt m_prompt;
    CSessionWindow m_window;
    Sim::CVirtualUSBBackend* m_bus = nullptr;
    CRecordingPortManager* m_portManager = nullptr;
    // Makes the features of each connection; none without it.
    Orsk::FileManager::Feature::IFeatureMaker* m_featureMaker = nullptr;
    std::unique_ptr<Orsk::ProtocolManager::CManager> m_manager;
    // The file-transfer client of the latest connection.
    Orsk::Protocol::FileTransfer::CFileTransfer* m_fileClient = nullptr;
};

} // namespace Sorvel::Test

/*
 * Passes what a running feature reports on to the window, the progress display and the file
 * layer's listeners. A run is bracketed by a busy start and a busy end. The end is announced only
 * while the port is open; a false answer means that neither the ready notice nor the busy end was
 * sent.
 */
#include "orsk/protocolmanager/featurereports.h"

#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/progress/iprogress.h"
#include "orsk/progress/overallprogress.h"
#include "orsk/protocolmanager/icallback.h"

namespace Orsk::ProtocolManager {

CFeatureReports::CFeatureReports(SServices services) : m_services(std::move(services)) {}

void CFeatureReports::OnFeatureStarting(int)
{
    m_services.window.OnBusyStart();
    // The receiver is asked for at each announcement and not kept, because it changes with the
    // active feature.
    m_services.notices().OnStateChanged(FileManager::ICallback::kInstrument,
                                        FileManager::ICallback::STATE_BUSY_DOWNLOAD, "Feature starting...");
}

bool CFeatureReports::OnFeatureReady(int)
{
    if (!m_services.portOpen())
        return false;
    m_services.notices().OnStateChanged(FileManager::ICallback::kInstrument, FileManager::ICallback::STATE_READY,
                                        "Feature ready");
    m_services.window.OnBusyEnd(ProtocolManager::ICallback::RESULT_OK);
    return true;
}

void CFeatureReports::ShowStatus(const wxString& text)
{
    m_services.window.SetStatusText(text, ProtocolManager::ICallback::kActivityField);
}

void CFeatureReports::ShowError(const wxString& text, const wxString& title)
{
    m_services.progress.ShowError(text, title);
}

void CFeatureReports::SetProgressMode(bool measurable) { m_services.progress.SetProgressMode(measurable); }

void CFeatureReports::RefreshLocations(const std::vector<Protocol::FileTransfer::SFileLocation>& locations)
{
    m_services.progress.RefreshLocations(locations);
}

Progress::EProgressAnswer CFeatureReports::OnFeatureProgress(const FileManager::SQueueProgress& progress)
{
    // The display's answer goes back unchanged, which is how a user's cancel reaches the feature.
    return m_services.progress.OnProgress(progress.Overall(Progress::OVERALL_FEATURE));
}

} // namespace Orsk::ProtocolManager

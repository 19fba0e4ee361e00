#include "orsk/transcode/transcodemulti.h"

#include <set>

#include <wx/filename.h>

#include "orsk/delegate/delayed.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/transcode/transcode.h"
#include "orsk/transcode/transcoderesult.h"

namespace Orsk::Transcode {

namespace {

// Lets the finishing runner return before the next file starts or the owner hears the end.
constexpr int kFileDoneDelayMs = 1;

wxString ExtensionOf(int32_t variant)
{
    switch (variant) {
    case 1:
    case 2:
        return "usmp";
    case 4:
        return "usmp4";
    default:
        return "usmp3";
    }
}

// Paths that name one file on a system whose file names ignore case as well.
wxString PathKey(const wxString& path) { return wxFileName(path).GetFullPath().Lower(); }

} // namespace

CTranscodeMulti::CTranscodeMulti(ITranscode* owner, const STranscodeFormat& format, const wxArrayString& inputs,
                                 int placement)
    : m_fileDone(std::make_unique<Delegate::CDelayed<void()>>(this, &CTranscodeMulti::OnFileDone)),
      m_owner(owner), m_format(format), m_placement(placement), m_inputs(inputs),
      m_temp(std::make_unique<FileSystem::CTempFolder>(FileSystem::CTempFolder::Mode_KeepUntilExit))
{
}

CTranscodeMulti::~CTranscodeMulti()
{
    m_fileDone->Stop();
}

bool CTranscodeMulti::PlanOutputs()
{
    const wxString extension = ExtensionOf(m_format.format.variant);
    const wxString separator = wxFileName::GetPathSeparator();
    std::set<wxString> taken;
    m_outputs.clear();
    for (const wxString& input : m_inputs) {
        wxString folder;
        wxString name;
        FileSystem::SplitPath(input, &folder, &name, nullptr);
        folder = m_placement == PLACE_TEMPORARY ? m_temp->GetPath() : folder + separator + extension;
        const wxString file = name + "." + extension;
        // Two inputs of one name (from different folders, or with different extensions)
        // would overwrite each other's output.
        wxString target = folder;
        for (int n = 2; !taken.insert(PathKey(target + separator + file)).second; ++n)
            target = folder + separator + wxString::Format("%d", n);
        if (target.empty() || !FileSystem::MakeDir(target)) {
            if (m_owner != nullptr)
                m_owner->OnMessage(1, "Unable to create folder '" + target + "'");
            return false;
        }
        m_outputs.Add(target + separator + file);
    }
    return true;
}

ETranscodeResult CTranscodeMulti::Start()
{
    if (m_busy)
        return TRANSCODE_BUSY;
    if (!PlanOutputs())
        return TRANSCODE_FILE_ERROR;
    m_done = 0;
    m_cancelled = false;
    if (m_inputs.empty()) {
        // Nothing to convert still ends with the one report the owner waits for.
        m_busy = true;
        m_result = TRANSCODE_SUCCESS;
        m_fileDone->Start(kFileDoneDelayMs);
        return TRANSCODE_SUCCESS;
    }
    return StartNextFile();
}

ETranscodeResult CTranscodeMulti::StartNextFile()
{
    m_current = std::make_unique<CTranscode>(m_format, m_inputs[m_done], m_outputs[m_done], *this);
    if (m_current->Start() != Codec::DECODE_SUCCESS)
        return TRANSCODE_DECODE_ERROR;
    m_busy = true;
    return TRANSCODE_SUCCESS;
}

bool CTranscodeMulti::IsIdle() const
{
    return !m_fileDone->IsRunning() && (!m_current || m_current->IsIdle());
}

wxString CTranscodeMulti::GetResultText(ETranscodeResult result) const
{
    return GetTranscodeResultText(result, m_current ? m_current->GetStatusText() : wxString("Unknown"));
}

void CTranscodeMulti::Cancel()
{
    if (!m_busy || m_cancelled)
        return;
    m_cancelled = true;
    if (m_current)
        m_current->Cancel();
}

void CTranscodeMulti::RemoveOutputs()
{
    for (const wxString& output : m_outputs)
        if (FileSystem::FileExists(output))
            FileSystem::RemoveFile(output);
}

void CTranscodeMulti::OnFinished(ETranscodeResult result, const Codec::Util::SEncodeStatistics& statistics)
{
    m_result = result;
    m_statistics = statistics;
    m_fileDone->Start(kFileDoneDelayMs);
}

void CTranscodeMulti::OnProgress(int percent)
{
    if (m_owner == nullptr || m_inputs.empty())
        return;
    const int count = int(m_inputs.size());
    m_owner->OnProgress(int(m_done) * 100 / count + (100 / count) * percent / 100);
}

void CTranscodeMulti::OnMessage(int kind, const wxString& text)
{
    if (m_owner != nullptr)
        m_owner->OnMessage(kind, text);
}

void CTranscodeMulti::OnFileDone()
{
    // The list stays busy until its end is reported: a cancel given while the owner hears
    // of a finished file still counts.
    if (m_result == TRANSCODE_SUCCESS && m_current) {
        ++m_done;
        m_current.reset();
        if (m_owner != nullptr && !m_cancelled)
            m_owner->OnProgress(int(m_done) * 100 / int(m_inputs.size()));
    }
    if (m_cancelled) {
        // Also when the last file had just finished: the user asked for nothing.
        m_result = TRANSCODE_CANCELLED;
        RemoveOutputs();
    }
    // A failed file's status stays for GetResultText.
    if (m_result != TRANSCODE_SUCCESS || m_done == m_inputs.size()) {
        Finish(m_result);
        return;
    }
    const ETranscodeResult next = StartNextFile();
    if (next != TRANSCODE_SUCCESS)
        Finish(next);
}

void CTranscodeMulti::Finish(ETranscodeResult result)
{
    m_busy = false;
    if (m_owner != nullptr)
        m_owner->OnFinished(result, m_statistics);
}

} // namespace Orsk::Transcode

/*
 * Isolates window test cases that share one process and one application object. Before a case it
 * empties the home folder and the settings, then records the process-wide state. After the case it
 * reports modal dialogs left open, destroys the remaining windows, takes down the sound library,
 * and compares a second record with the first. Differences become test failures, and the
 * environment, working folder, assert handler and sync policy are also put back for the next case.
 */
#include "tests/support/windowcaseguard.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include "orsk/soundlibrary/soundlibrary.h"

extern char** environ;

namespace Sorvel::Test {

namespace {

constexpr int kIdleRounds = 100;

} // namespace

CWindowCaseGuard::CWindowCaseGuard(wxString home) : m_home(std::move(home)) {}

CWindowCaseGuard::SProcessState CWindowCaseGuard::Capture()
{
    SProcessState state;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        // Only the first equals sign splits: "A=b=c" is stored as A with the value "b=c". An entry
        // without one becomes a name with an empty value.
        state.environment[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    std::error_code error;
    state.workingFolder = std::filesystem::current_path(error).string();
    state.log = wxLog::GetActiveTarget();
    state.assertHandler = wxTheAssertHandler;
    // Passing false keeps wx from creating a settings object merely because it was asked for one.
    state.config = wxConfigBase::Get(false);
    state.syncPolicy = Orsk::FileSystem::GetSyncPolicy();
    state.appNext = wxTheApp->GetNextHandler();
    state.appPrevious = wxTheApp->GetPreviousHandler();
    state.loop = wxEventLoopBase::GetActive();
    return state;
}

void CWindowCaseGuard::EmptyHome()
{
    namespace fs = std::filesystem;
    const fs::path home = m_home.utf8_string();
    std::error_code error;
    // What the home folder held when the first case began, the program started: the
    // toolkit's settings and the folders the application made (its settings' folder, the
    // session's runtime folder) stay; whatever a case added goes.
    const bool first = m_atStart.empty();
    // Removal waits until the walk is over, so that the iterator does not read folders while they
    // are being deleted.
    std::vector<fs::path> added;
    for (auto it = fs::recursive_directory_iterator(home, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (first)
            m_atStart.insert(it->path());
        else if (!m_atStart.count(it->path())) {
            added.push_back(it->path());
            // An added folder is removed as a whole later, so what lies in it need not be listed.
            it.disable_recursion_pending();
        }
    }
    for (const fs::path& path : added) {
        fs::remove_all(path, error);
        if (error)
            ADD_FAILURE() << "the home folder keeps " << path << ": " << error.message();
    }
}

void CWindowCaseGuard::CloseWindows()
{
    // A copy, because destroying a window can change the list being walked.
    const std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
    for (wxWindow* window : windows)
        if (!wxPendingDelete.Member(window))
            window->Destroy();
    // Destroyed windows are deleted when the application is idle, and what they queued runs
    // now rather than in the next case. A window that makes its parts while idle asks for
    // more idle time a few times, never endlessly.
    wxTheApp->ProcessPendingEvents();
    // ProcessIdle answers true while more idle time is wanted, so the loop ends at the first false
    // or after kIdleRounds rounds.
    for (int round = 0; round < kIdleRounds && wxTheApp->ProcessIdle(); ++round) {
    }
}

void CWindowCaseGuard::OnTestStart(const testing::TestInfo&)
{
    EmptyHome();
    // The settings file the application opened at its start lies in the home folder: it
    // starts empty as well, in memory too.
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->DeleteAll();
    // Taken after the cleaning, so that the baseline is the state the case itself starts from.
    m_start = Capture();
}

void CWindowCaseGuard::OnTestEnd(const testing::TestInfo&)
{
    // Looked for before CloseWindows, which would destroy the very dialogs this is to report.
    for (wxWindow* window : wxTopLevelWindows) {
        const auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal())
            ADD_FAILURE() << "the case left the modal dialog \"" << dialog->GetTitle() << "\" open";
    }
    CloseWindows();
    if (!wxTopLevelWindows.empty())
        ADD_FAILURE() << wxTopLevelWindows.size() << " top-level windows outlive the case";
    // The library goes after the windows and before the second capture, so that what its teardown
    // changes is compared too.
    Orsk::SoundLibrary::CSoundLibrary::DestroyInstance();
    Orsk::SoundLibrary::CSoundLibrary::ResetProcessState();
    ExpectStateAsFound(Capture());
}

void CWindowCaseGuard::ExpectStateAsFound(const SProcessState& now)
{
    // Two passes are needed: this one finds variables changed or removed, the next one those
    // added. Both put the old state back, since the next case takes its baseline from whatever it
    // finds.
    for (const auto& [name, value] : m_start.environment) {
        const auto found = now.environment.find(name);
        if (found == now.environment.end() || found->second != value) {
            ADD_FAILURE() << "the case left the environment variable " << name << " changed";
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    for (const auto& [name, value] : now.environment)
        if (!m_start.environment.count(name)) {
            ADD_FAILURE() << "the case left the environment variable " << name << " set";
            unsetenv(name.c_str());
        }
    if (now.workingFolder != m_start.workingFolder) {
        ADD_FAILURE() << "the case left the working folder at " << now.workingFolder;
        std::error_code error;
        std::filesystem::current_path(m_start.workingFolder, error);
    }
    // Compared by address and only reported; the earlier target is not made active again here.
    if (now.log != m_start.log)
        ADD_FAILURE() << "the case left another log target active";
    if (now.assertHandler != m_start.assertHandler) {
        ADD_FAILURE() << "the case left another assert handler";
        wxSetAssertHandler(m_start.assertHandler);
    }
    if (now.config != m_start.config)
        ADD_FAILURE() << "the case left another settings object";
    if (now.syncPolicy != m_start.syncPolicy) {
        ADD_FAILURE() << "the case left another sync policy";
        Orsk::FileSystem::SetSyncPolicy(m_start.syncPolicy);
    }
    if (now.appNext != m_start.appNext || now.appPrevious != m_start.appPrevious)
        ADD_FAILURE() << "the case left an event handler pushed on the application";
    if (now.loop != m_start.loop)
        ADD_FAILURE() << "the case left a nested event loop running";
}

} // namespace Sorvel::Test

/*
 * Keeps a table of source and target extensions per product and converts a list of files by it.
 * The lookup methods answer from that table; ConvertFiles uses them to skip unknown files, to pass
 * bundles to ConvertBundle and to convert single programs itself, then reports through the prompt
 * and launcher. Results are ordered numbers: 0 is done, 1 is done with issues, and from 2 on the
 * conversion stops. OnProgress reads the phase flags that ConvertBundle sets.
 */
#include "programconverter/service/programconverter.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/ilauncher.h"
#include "orsk/progress/iprogress.h"
#include "orsk/progress/overallprogress.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "programconverter/entry/convertprogram.h"
#include "programconverter/service/resultbox.h"

namespace programConverter {

namespace {

// Without an application window to ask over, boxes go to the toolkit's log and are answered
// as if the user had closed them, and nothing is opened.
class CLogPrompt : public Orsk::Prompt::IPrompt {
public:
    Orsk::Prompt::EAnswer ShowMessage(const Orsk::Prompt::SMessage& message) override
    {
        wxLogMessage("%s: %s", message.caption, message.text);
        return message.DismissAnswer();
    }
    bool ChooseFiles(const Orsk::Prompt::SFileChoice&, wxArrayString&) override { return false; }
    bool ChooseFolder(const Orsk::Prompt::SFolderChoice&, wxString&) override { return false; }
};

class CLogLauncher : public Orsk::Prompt::ILauncher {
public:
    bool OpenDocument(const wxString& path) override
    {
        wxLogMessage("Not opened: %s", path);
        return false;
    }
    bool OpenUrl(const wxString& url) override
    {
        wxLogMessage("Not opened: %s", url);
        return false;
    }
};

CLogPrompt& LogPrompt()
{
    static CLogPrompt prompt;
    return prompt;
}

CLogLauncher& LogLauncher()
{
    static CLogLauncher launcher;
    return launcher;
}

} // namespace

// The converter keeps only addresses, so both objects have to outlive it or its next
// ResetPromptAndLauncher.
CProgramConverter::CProgramConverter(Orsk::Prompt::IPrompt& prompt, Orsk::Prompt::ILauncher& launcher)
    : m_prompt(&prompt), m_launcher(&launcher)
{
    using EOption = SExtensionPair::EOption;
    m_pairs[kBrallo4] = {
        {"ub3f", "ub4p", 0, EOption::SOUNDS_FROM_LIBRARY},
        {"ub3fb", "ub4pbundle", 1, EOption::SOUNDS_FROM_LIBRARY},
    };
    // Two sources may share a target, but a source appears once per product, because FindPair
    // takes the first match.
    m_pairs[kLunder6] = {
        {"uo2p", "ul6p", 0, EOption::SOUNDS_FROM_LIBRARY},
        {"uo2pbundle", "ul6pbundle", 1, EOption::KEEP_SOUNDS},
        {"ul5p", "ul6p", 0, EOption::SOUNDS_FROM_LIBRARY},
        {"ul5pbundle", "ul6pbundle", 1, EOption::KEEP_SOUNDS},
    };
}

CProgramConverter::~CProgramConverter() = default;

CProgramConverter& CProgramConverter::GetInstance()
{
    // Never destroyed: callers may reach it from exit hooks.
    static CProgramConverter* instance = new CProgramConverter(LogPrompt(), LogLauncher());
    return *instance;
}

void CProgramConverter::ResetPromptAndLauncher()
{
    m_prompt = &LogPrompt();
    m_launcher = &LogLauncher();
}

const std::vector<SExtensionPair>* CProgramConverter::PairsOf(int productId) const
{
    if (productId < 0 || static_cast<size_t>(productId) >= m_pairs.size())
        return nullptr;
    return &m_pairs[static_cast<size_t>(productId)];
}

// The comparison is exact, so case counts and the extension comes without its dot. The result
// points into m_pairs and is not the caller's to free.
const SExtensionPair* CProgramConverter::FindPair(int productId, const wxString& extension) const
{
    const std::vector<SExtensionPair>* pairs = PairsOf(productId);
    if (pairs == nullptr)
        return nullptr;
    const std::string wanted = extension.utf8_string();
    const auto found = std::find_if(pairs->begin(), pairs->end(),
                                    [&](const SExtensionPair& pair) { return pair.source == wanted; });
    return found == pairs->end() ? nullptr : &*found;
}

bool CProgramConverter::IsSourceExtension(int productId, const wxString& extension) const
{
    return FindPair(productId, extension) != nullptr;
}

bool CProgramConverter::IsBundleSource(int productId, const wxString& extension) const
{
    const std::vector<SExtensionPair>* pairs = PairsOf(productId);
    if (pairs == nullptr)
        return false;
    const std::string wanted = extension.utf8_string();
    return std::any_of(pairs->begin(), pairs->end(), [&](const SExtensionPair& pair) {
        return pair.isBundle != 0 && pair.source == wanted;
    });
}

// True for KEEP_SOUNDS, the option with value 0: for kLunder6 "uo2pbundle" gives true, for
// kBrallo4 "ub3fb" gives false. A program or unknown extension also gives false.
bool CProgramConverter::IsBundleOptionOff(int productId, const wxString& extension) const
{
    const std::vector<SExtensionPair>* pairs = PairsOf(productId);
    if (pairs == nullptr)
        return false;
    const std::string wanted = extension.utf8_string();
    for (const SExtensionPair& pair : *pairs)
        if (pair.isBundle != 0 && pair.source == wanted)
            return pair.option == SExtensionPair::KEEP_SOUNDS;
    return false;
}

wxString CProgramConverter::GetTargetExtension(int productId, const wxString& extension) const
{
    const SExtensionPair* pair = FindPair(productId, extension);
    return pair == nullptr ? wxString() : wxString::FromUTF8(pair->target);
}

// Reverse lookup, in table order: for kLunder6 "ul6p" gives "uo2p" and "ul5p".
wxArrayString CProgramConverter::GetSourceExtensions(int productId, const wxString& extension) const
{
    wxArrayString sources;
    const std::vector<SExtensionPair>* pairs = PairsOf(productId);
    if (pairs == nullptr)
        return sources;
    const std::string wanted = extension.utf8_string();
    for (const SExtensionPair& pair : *pairs)
        if (pair.target == wanted)
            sources.Add(wxString::FromUTF8(pair.source));
    return sources;
}

int CProgramConverter::ConvertFiles(const wxString& itemNoun, int productId,
                                    const Orsk::FileManager::CLocalFileCollection& filesIn,
                                    Orsk::FileManager::CLocalFileCollection& filesOut)
{
    m_errorDetail.clear();
    int result = RESULT_DONE;
    int programs = 0;
    std::vector<SReportEntry> entries;
    for (const Orsk::FileManager::CLocalFilePtr& file : filesIn) {
        SReportEntry entry(file->GetName().utf8_string());
        const wxString target = GetTargetExtension(productId, file->GetExt());
        // An unknown extension is passed over without an error; if no file is left, the result is
        // RESULT_DONE and no box appears.
        if (target.empty())
            continue;
        int converted = RESULT_DONE;
        if (IsBundleSource(productId, file->GetExt())) {
            converted = ConvertBundle(productId, file, filesOut);
            if (converted >= RESULT_CONVERSION_FAILED) {
                result = converted;
                break;
            }
        } else {
            ++programs;
            // A folder per program keeps equal names apart: "a.uo2p" and "a.ul5p" both become
            // "a.ul6p". It stays until exit because filesOut refers to the file by its path.
            const Orsk::FileSystem::CTempFolder folder(Orsk::FileSystem::CTempFolder::Mode_KeepUntilExit);
            if (!folder.IsOk()) {
                result = RESULT_FAILED;
                break;
            }
            const wxString targetPath = folder.GetPath() + wxFileName::GetPathSeparator()
                                      + file->GetName() + "." + target;
            converted = ConvertProgram(targetPath, file->GetFullPath(), entry, false);
            // The first failure ends the loop; files converted before it stay in filesOut.
            if (converted > 1) {
                result = converted;
                break;
            }
            filesOut.AddFile(targetPath);
            entries.push_back(std::move(entry));
        }
        // Keeps the worst result so far: 0, 1, 0 gives 1.
        result = std::max(result, converted);
    }

    // Has to come before the next test, which RESULT_CANCELLED, being 6, would also pass and so
    // show an error box.
    if (result == RESULT_CANCELLED)
        return result;
    if (result > 1) {
        ShowConversionError(*m_prompt, result, m_errorDetail);
        return result;
    }
    // Bundles are not counted in programs, so a list of bundles alone gets no result box. Answer 1
    // turns into RESULT_CANCELLED although filesOut is already filled.
    if (programs > 0 && ShowConversionResult(*m_prompt, *m_launcher, itemNoun, entries, result) == 1)
        return RESULT_CANCELLED;
    return result;
}

// Runs the toolkit's pending events on each call, even without a progress receiver, so event
// handlers can run in the middle of a conversion. Passing true makes a nested Yield return quietly
// instead of raising an assertion.
Orsk::Progress::EProgressAnswer CProgramConverter::OnProgress(double percent)
{
    // The application may be a console one (the tests); wxTheApp would claim a GUI one.
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->Yield(true);
    if (m_progress == nullptr)
        return Orsk::Progress::PROGRESS_CONTINUE;
    // With two phases, 40 percent maps to 20 in the first and 70 in the second. With one, the
    // first phase passes its percentage through and the second stays at 100.
    double overall = percent;
    if (m_twoPhases)
        overall = percent * 0.5 + (m_firstPhase ? 0 : 50);
    else if (!m_firstPhase)
        overall = 100;
    Orsk::Progress::SOverallProgress progress;
    progress.percent = overall;
    progress.operation = Orsk::Progress::OVERALL_FEATURE;
    return m_progress->OnProgress(progress);
}

Orsk::SoundLibrary::CSoundLibrary& CProgramConverter::Library()
{
    // A library set on the converter takes precedence over the shared one.
    return m_library != nullptr ? *m_library : *Orsk::SoundLibrary::CSoundLibrary::GetInstance();
}

} // namespace programConverter

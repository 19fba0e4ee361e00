#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/localfilecollection.h"
#include "orsk/progress/iprogress.h"
#include "programconverter/image/programdefinition.h"
#include "programconverter/service/programconverter.h"
#include "tests/support/recordinglauncher.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scriptedprompt.h"

namespace Sorvel::Test {

// The main window's progress display: records what it is told and cancels on request.
class CRecordingProgress : public Orsk::Progress::IProgress {
public:
    void SetStatusText(const wxString& text) override { texts.push_back(text); }
    void ShowError(const wxString&, const wxString&) override {}
    void SetProgressMode(bool) override {}
    void RefreshLocations(const std::vector<Orsk::Protocol::FileTransfer::SFileLocation>&) override {}
    void ShowPartition(int, int) override {}
    Orsk::Progress::EProgressAnswer OnProgress(const Orsk::Progress::SOverallProgress& progress) override;

    std::vector<wxString> texts;
    std::vector<double> percents;
    // Cancels at the first report above this percent.
    double cancelAbove = 100;
};

// The kinds of program file the tests convert.
enum class EProgram {
    BRALLO3,       // converts to Brallo 4 with minor issues: no sound identifies its pianos
    OSTRA2,        // converts to Lunder 6 without issues
    LUNDER5,       // converts to Lunder 6 without issues
    LUNDER5_MINOR, // converts to Lunder 6 with minor issues
    OLD_BRALLO3,   // a format version no conversion takes
    CORRUPTED,     // a Brallo 3 program whose checksum is wrong
};

// The contents of a program file of that kind.
std::string ProgramBytes(EProgram kind);

// A bundle archive: its meta data document and its entries, by name.
struct SBundleSpec {
    std::string metaData;  // empty: the archive has no "meta.xml"
    std::vector<std::pair<std::string, std::string>> entries;
};

// A meta data document of a bundle made on product, listing files with their dependencies.
std::string MetaData(int product, const std::vector<std::pair<std::string, std::vector<std::string>>>& files);

// The service with a scripted prompt and a recording launcher, over a scratch folder.
class CServiceFixture {
public:
    CServiceFixture() { m_converter.SetProgress(&m_progress); }

    // Writes a program file into the scratch folder.
    wxString Program(const std::string& name, EProgram kind) const;
    // Writes a bundle archive into the scratch folder.
    wxString Bundle(const std::string& name, const SBundleSpec& spec) const;
    // ConvertFiles of the paths for the product, with the noun "program"; m_out receives
    // the converted files.
    int Convert(int product, const std::vector<wxString>& paths);
    // The full paths of m_out.
    std::vector<wxString> OutPaths() const;

    CScratchFolder m_scratch;
    CScriptedPrompt m_prompt;
    CRecordingLauncher m_launcher;
    CRecordingProgress m_progress;
    programConverter::CProgramConverter m_converter {m_prompt, m_launcher};
    Orsk::FileManager::CLocalFileCollection m_out;
};

// The names of the entries of a zip archive, in order, through Python's zipfile module,
// which also checks each entry's data; a failure text in place of the names when it finds a
// fault.
std::vector<std::string> ZipEntryNames(const wxString& archive);

} // namespace Sorvel::Test

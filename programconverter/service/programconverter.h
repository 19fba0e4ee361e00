#pragma once

#include <array>
#include <set>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filemanager/feature/backupmeta/bundlemetadata.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/zip/izip.h"
#include "programconverter/report/reportentry.h"
#include "programconverter/service/conversionresult.h"
#include "programconverter/service/extensionpair.h"

namespace Orsk::FileManager {
class CLocalFileCollection;
}
namespace Orsk::Prompt {
class ILauncher;
class IPrompt;
}
namespace Orsk::Progress {
class IProgress;
}
namespace Orsk::SoundLibrary {
class CSoundLibrary;
}

namespace programConverter {

// Converts program files and bundles of programs of older models into the connected model's
// format before they are downloaded into it: which extensions convert into which for each
// model, the conversion of a list of files with the boxes that tell the user the outcome,
// and the conversion report. One per process (GetInstance); GUI thread only.
class CProgramConverter : public Orsk::Zip::IZip {
public:
    // What ConvertFiles and ConvertBundle answer.
    using EResult = EConversionResult;
    using enum EConversionResult;

    // Product ids of the models the pairs convert into.
    static constexpr int kBrallo4 = 46;
    static constexpr int kLunder6 = 57;

    // Every conversion box and error goes through prompt; reports open through launcher.
    CProgramConverter(Orsk::Prompt::IPrompt& prompt, Orsk::Prompt::ILauncher& launcher);
    CProgramConverter(const CProgramConverter&) = delete;
    CProgramConverter& operator=(const CProgramConverter&) = delete;
    virtual ~CProgramConverter();

    // The process-wide service, made on first use; it lasts until the program exits. The
    // main window hands it its dialogs and launcher for as long as it lives, whoever starts
    // a conversion; without them its boxes go to the log and count as closed.
    static CProgramConverter& GetInstance();

    // The main window's status text and progress display; null: none.
    void SetProgress(Orsk::Progress::IProgress* progress) { m_progress = progress; }
    void SetPrompt(Orsk::Prompt::IPrompt& prompt) { m_prompt = &prompt; }
    void SetLauncher(Orsk::Prompt::ILauncher& launcher) { m_launcher = &launcher; }
    // Back to the log and no launcher: for the owner of the prompt and launcher it was
    // given, before they go.
    void ResetPromptAndLauncher();
    // The sound library that takes the sounds of bundles converted without them; null: the
    // process-wide one, made when first needed.
    void SetSoundLibrary(Orsk::SoundLibrary::CSoundLibrary* library) { m_library = library; }

    // The queries of a model (the connected product id); a product id the table does not
    // have answers false or empty. Extensions are compared exactly.
    bool IsSourceExtension(int productId, const wxString& extension) const;
    bool IsBundleSource(int productId, const wxString& extension) const;
    // True when the first bundle pair of that source keeps the sounds in the bundle.
    bool IsBundleOptionOff(int productId, const wxString& extension) const;
    // The target of the first pair of that source; empty when there is none.
    wxString GetTargetExtension(int productId, const wxString& extension) const;
    // The sources of every pair of that target.
    wxArrayString GetSourceExtensions(int productId, const wxString& extension) const;

    // Converts every file of filesIn that the model takes in a converted form and appends the
    // converted files to filesOut (files without a conversion are left out). Shows the
    // outcome (itemNoun names one program, such as "program"); a failure shows its error
    // box first. RESULT_DONE, RESULT_CANCELLED, or the failure, which ends the list.
    int ConvertFiles(const wxString& itemNoun, int productId,
                     const Orsk::FileManager::CLocalFileCollection& filesIn,
                     Orsk::FileManager::CLocalFileCollection& filesOut);
    // Unpacks the bundle, converts each program it lists and packs a new bundle with the
    // report and its meta data, which filesOut receives. Shows no box. RESULT_DONE;
    // RESULT_FAILED (also for a bundle whose meta data names files outside it);
    // RESULT_CANCELLED; a program's refusal.
    int ConvertBundle(int productId, const Orsk::FileManager::CLocalFilePtr& bundle,
                      Orsk::FileManager::CLocalFileCollection& filesOut);
    // What was wrong when the last ConvertBundle failed on its archive or its meta data, as
    // the layer that found it says it; empty otherwise.
    const wxString& GetErrorDetail() const { return m_errorDetail; }

    // The archive progress: reported to the progress display; 1 cancels.
    Orsk::Progress::EProgressAnswer OnProgress(double percent) override;

private:
    const std::vector<SExtensionPair>* PairsOf(int productId) const;
    const SExtensionPair* FindPair(int productId, const wxString& extension) const;
    // A sound of a bundle converted without its sounds: into the file cache unless the
    // library has it.
    void HandOverSound(const wxString& path);
    // The name the converted bundle lists for a dependency that the library may identify,
    // fetching the library's file when it is not cached.
    wxString ResolveDependency(const wxString& dependency, int productId);
    Orsk::SoundLibrary::CSoundLibrary& Library();

    // A bundle under conversion: its model, whether its sounds stay in it, and the folders
    // it is unpacked into and built in.
    struct SBundleWork {
        int productId;
        bool keepSounds;
        wxString unpacked;
        wxString built;
    };
    int UnpackBundle(const wxString& bundlePath, const wxString& folder);
    bool NameConvertedPrograms(const SBundleWork& work,
                               const std::vector<Orsk::FileManager::Feature::CBundleMetaData::SFile>& files,
                               std::vector<wxString>& newNames) const;
    int ConvertBundleProgram(const SBundleWork& work, const Orsk::FileManager::Feature::CBundleMetaData::SFile& file,
                             const wxString& newName, Orsk::FileManager::Feature::CBundleMetaData& document,
                             wxArrayString& packed, std::vector<SReportEntry>& entries);

    Orsk::Prompt::IPrompt* m_prompt;
    Orsk::Prompt::ILauncher* m_launcher;
    Orsk::Progress::IProgress* m_progress = nullptr;
    Orsk::SoundLibrary::CSoundLibrary* m_library = nullptr;
    std::array<std::vector<SExtensionPair>, 127> m_pairs;
    bool m_firstPhase = false;  // unpacking
    bool m_twoPhases = false;   // the bundle is unpacked and packed with its sounds
    // The sounds handed to the library during the current bundle conversion.
    std::set<wxString> m_handedOver;
    wxString m_errorDetail;
};

} // namespace programConverter

#include <set>

#include <wx/filename.h>

#include "orsk/backupmeta/bundlemetadata.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/progress/iprogress.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/zip/ziparchive.h"
#include "programconverter/entry/convertprogram.h"
#include "programconverter/report/conversionreport.h"
#include "programconverter/service/librarydependency.h"
#include "programconverter/service/programconverter.h"

namespace programConverter {

using Orsk::FileManager::Feature::CBundleMetaData;
using Orsk::FileSystem::CTempFolder;

namespace {

const char* const kMetaData = "meta.xml";
const char* const kReport = "conversion-report.html";
// What a converted bundle says of the model that made it.
constexpr int kDocumentVersion = 1;
constexpr int kProductVersion = 145;

wxString Join(const wxString& folder, const wxString& name)
{
    return folder + wxFileName::GetPathSeparator() + name;
}

bool MakeParent(const wxString& path)
{
    return Orsk::FileSystem::MakeDir(wxFileName(path).GetPath());
}

// The files of a new bundle, each once, in the order they were first added.
class CPackingList {
public:
    void Add(const wxString& path)
    {
        if (m_seen.insert(path).second)
            m_paths.Add(path);
    }
    const wxArrayString& Paths() const { return m_paths; }

private:
    std::set<wxString> m_seen;
    wxArrayString m_paths;
};

// Whether the bundle's names leave every file of the new bundle a place of its own: no
// converted program takes the name of another program, of a sound it keeps or of the meta
// data or report the conversion writes.
bool HasDistinctNames(const std::vector<CBundleMetaData::SFile>& files,
                      const std::vector<wxString>& newNames, bool keepSounds)
{
    const std::set<wxString> reserved = {kMetaData, kReport};
    std::set<wxString> programs;
    for (const wxString& name : newNames)
        if (reserved.count(name) != 0 || !programs.insert(name).second)
            return false;
    if (keepSounds)
        for (const CBundleMetaData::SFile& file : files)
            for (const wxString& dependency : file.dependencies)
                if (reserved.count(dependency) != 0 || programs.count(dependency) != 0)
                    return false;
    return true;
}

} // namespace

int CProgramConverter::ConvertBundle(int productId, const Orsk::FileManager::CLocalFilePtr& bundle,
                                     Orsk::FileManager::CLocalFileCollection& filesOut)
{
    m_handedOver.clear();
    m_errorDetail.clear();
    // The work folders go with this call; the converted bundle stays until the program exits.
    const CTempFolder unpack(CTempFolder::Mode_RemoveWithOwner);
    const CTempFolder build(CTempFolder::Mode_RemoveWithOwner);
    const CTempFolder output(CTempFolder::Mode_KeepUntilExit);
    if (!unpack.IsOk() || !build.IsOk() || !output.IsOk())
        return RESULT_FAILED;

    const SExtensionPair* pair = FindPair(productId, bundle->GetExt());
    if (pair == nullptr || pair->isBundle == 0)
        return RESULT_FAILED;
    const wxString outputPath = Join(output.GetPath(), bundle->GetName() + "." + wxString::FromUTF8(pair->target));
    if (m_progress != nullptr)
        m_progress->SetStatusText("Converting bundle...");

    const bool keepSounds = pair->option == SExtensionPair::KEEP_SOUNDS;
    m_twoPhases = keepSounds;
    m_firstPhase = true;
    Orsk::Zip::CZipArchive archive(bundle->GetFullPath(), this);
    switch (archive.Extract(unpack.GetPath())) {
    case Orsk::Zip::CZipArchive::Result_Done: break;
    case Orsk::Zip::CZipArchive::Result_Cancelled: return RESULT_CANCELLED;
    default:
        // The archive layer knows what was wrong with a hostile or damaged bundle.
        m_errorDetail = archive.GetErrorDetail();
        return RESULT_FAILED;
    }

    // Load refuses names and dependencies that would lead outside the unpacked bundle.
    CBundleMetaData source(Join(unpack.GetPath(), kMetaData));
    if (!source.Load()) {
        m_errorDetail = "The bundle's meta data cannot be read. " + source.GetError();
        return RESULT_FAILED;
    }
    std::vector<wxString> newNames;
    for (const CBundleMetaData::SFile& file : source.GetFiles()) {
        const SExtensionPair* program = FindPair(productId, GetExtension(file.name));
        if (program == nullptr || program->isBundle != 0)
            return RESULT_FAILED;
        newNames.push_back(file.name.BeforeLast('.') + "." + wxString::FromUTF8(program->target));
    }
    if (!HasDistinctNames(source.GetFiles(), newNames, keepSounds))
        return RESULT_FAILED;

    CBundleMetaData document = CBundleMetaData::CreateNew(Join(build.GetPath(), kMetaData));
    CPackingList packing;
    std::vector<SReportEntry> entries;
    int result = RESULT_DONE;
    int withIssues = 0;
    for (size_t index = 0; index < source.GetFiles().size(); ++index) {
        const CBundleMetaData::SFile& file = source.GetFiles()[index];
        const wxString destination = Join(build.GetPath(), newNames[index]);
        if (!MakeParent(destination))
            return RESULT_FAILED;

        wxArrayString dependencies;
        for (const wxString& dependency : file.dependencies) {
            const wxString from = Join(unpack.GetPath(), dependency);
            if (keepSounds) {
                const wxString to = Join(build.GetPath(), dependency);
                if (!MakeParent(to) || !Orsk::FileSystem::CopyFile(from, to, {}, false))
                    return RESULT_FAILED;
                packing.Add(to);
                dependencies.Add(dependency);
            } else {
                HandOverSound(from);
                dependencies.Add(ResolveDependency(dependency, productId));
            }
        }

        SReportEntry entry(wxFileName(file.name).GetName().utf8_string());
        const int converted = ConvertProgram(destination, Join(unpack.GetPath(), file.name), entry, true);
        if (converted >= RESULT_CONVERSION_FAILED)
            return converted;
        // A program written with minor issues still counts as one with issues.
        if (converted == 1 || entry.severity == SReportEntry::MINOR_ISSUES)
            ++withIssues;
        document.AddFile(newNames[index], dependencies);
        packing.Add(destination);
        entries.push_back(std::move(entry));
        result = std::max(result, converted);
    }

    const wxString reportPath = Join(build.GetPath(), kReport);
    NormaliseReport(entries);
    if (!WriteReportStream(entries, reportPath))
        return RESULT_FAILED;
    packing.Add(reportPath);
    document.SetVersion(kDocumentVersion);
    document.SetContentVersion(0);
    document.SetProduct(productId);
    document.SetProductVersion(kProductVersion);
    document.SetSource(0);
    document.SetConverted();
    document.SetConversionCount(static_cast<int>(entries.size()));
    document.SetIssueCount(withIssues);
    if (!document.Save())
        return RESULT_FAILED;
    packing.Add(document.GetPath());

    m_firstPhase = false;
    switch (Orsk::Zip::CZipArchive(outputPath, this).Create(packing.Paths(), build.GetPath())) {
    case Orsk::Zip::CZipArchive::Result_Done: break;
    case Orsk::Zip::CZipArchive::Result_Cancelled: return RESULT_CANCELLED;
    default: return RESULT_FAILED;
    }
    filesOut.AddFile(outputPath);
    return result;
}

void CProgramConverter::HandOverSound(const wxString& path)
{
    const wxString name = wxFileName(path).GetFullName();
    if (m_handedOver.count(name) != 0)
        return;
    Orsk::SoundLibrary::CSoundLibrary& library = Library();
    // A sound missing from the bundle may still come from the library later.
    if (Orsk::FileSystem::FileExists(path) && !library.FindSound(name, true, true, nullptr)
        && !library.IsFileCached("file://" + name))
        library.AddToFileCache(path);
    m_handedOver.insert(name);
}

wxString CProgramConverter::ResolveDependency(const wxString& dependency, int productId)
{
    Orsk::SoundLibrary::CSoundLibrary& library = Library();
    const wxFileName parts(dependency);
    wxString identified;
    if (library.IdentifySoundByName(identified, parts.GetName(), productId)
        != Orsk::SoundLibrary::CSoundLibrary::IDENTIFIED)
        return dependency;
    const wxString url = library.GetUrlForFile(identified);
    // The converted bundle carries no sounds: have the library's file ready for when the
    // bundle goes into the instrument.
    if (!url.empty() && !url.StartsWith("file://") && !library.IsFileCached(url) && !library.IsQueued(url)
        && !library.IsDownloading(url))
        library.DownloadWithCallback(url, nullptr, 0);
    return LibraryDependencyName(dependency, identified, url);
}

} // namespace programConverter

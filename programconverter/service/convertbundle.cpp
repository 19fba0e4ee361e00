#include <set>

#include <wx/filename.h>

#include "orsk/filemanager/feature/backupmeta/bundlemetadata.h"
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

// The new bundle's report and meta data, both packed.
bool WriteBundleDocument(int productId, const wxString& folder, std::vector<SReportEntry>& entries, int withIssues,
                         CBundleMetaData& document, CPackingList& packing)
{
    const wxString reportPath = Join(folder, kReport);
    NormaliseReport(entries);
    if (!WriteReportStream(entries, reportPath))
        return false;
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
        return false;
    packing.Add(document.GetPath());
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

    const SBundleWork work{productId, pair->option == SExtensionPair::KEEP_SOUNDS, unpack.GetPath(), build.GetPath()};
    m_twoPhases = work.keepSounds;
    m_firstPhase = true;
    if (const int unpacked = UnpackBundle(bundle->GetFullPath(), work.unpacked); unpacked != RESULT_DONE)
        return unpacked;

    // Load refuses names and dependencies that would lead outside the unpacked bundle.
    CBundleMetaData source(Join(work.unpacked, kMetaData));
    if (!source.Load()) {
        m_errorDetail = "The bundle's meta data cannot be read. " + source.GetError();
        return RESULT_FAILED;
    }
    std::vector<wxString> newNames;
    if (!NameConvertedPrograms(work, source.GetFiles(), newNames))
        return RESULT_FAILED;

    CBundleMetaData document = CBundleMetaData::CreateNew(Join(work.built, kMetaData));
    CPackingList packing;
    std::vector<SReportEntry> entries;
    int result = RESULT_DONE;
    int withIssues = 0;
    for (size_t index = 0; index < source.GetFiles().size(); ++index) {
        wxArrayString packed;
        const int converted = ConvertBundleProgram(work, source.GetFiles()[index], newNames[index], document, packed, entries);
        if (converted >= RESULT_CONVERSION_FAILED)
            return converted;
        for (const wxString& path : packed)
            packing.Add(path);
        // A program written with minor issues still counts as one with issues.
        if (converted == 1 || entries.back().severity == SReportEntry::MINOR_ISSUES)
            ++withIssues;
        result = std::max(result, converted);
    }
    if (!WriteBundleDocument(productId, work.built, entries, withIssues, document, packing))
        return RESULT_FAILED;

    m_firstPhase = false;
    switch (Orsk::Zip::CZipArchive(outputPath, this).Create(packing.Paths(), work.built)) {
    case Orsk::Zip::CZipArchive::Result_Done: break;
    case Orsk::Zip::CZipArchive::Result_Cancelled: return RESULT_CANCELLED;
    default: return RESULT_FAILED;
    }
    filesOut.AddFile(outputPath);
    return result;
}

int CProgramConverter::UnpackBundle(const wxString& bundlePath, const wxString& folder)
{
    Orsk::Zip::CZipArchive archive(bundlePath, this);
    switch (archive.Extract(folder)) {
    case Orsk::Zip::CZipArchive::Result_Done: return RESULT_DONE;
    case Orsk::Zip::CZipArchive::Result_Cancelled: return RESULT_CANCELLED;
    default:
        // The archive layer knows what was wrong with a hostile or damaged bundle.
        m_errorDetail = archive.GetErrorDetail();
        return RESULT_FAILED;
    }
}

// The name of each converted program: its own with the target's extension. False when a
// file is no program this model converts, or when two files would share a name.
bool CProgramConverter::NameConvertedPrograms(const SBundleWork& work, const std::vector<CBundleMetaData::SFile>& files,
                                              std::vector<wxString>& newNames) const
{
    for (const CBundleMetaData::SFile& file : files) {
        const SExtensionPair* program = FindPair(work.productId, GetExtension(file.name));
        if (program == nullptr || program->isBundle != 0)
            return false;
        newNames.push_back(file.name.BeforeLast('.') + "." + wxString::FromUTF8(program->target));
    }
    return HasDistinctNames(files, newNames, work.keepSounds);
}

// Converts one program of the bundle into the new one, with its sounds kept beside it or
// handed over to the library; packed receives the files it wrote, in order. The program's
// result, or RESULT_FAILED when a folder or a sound cannot be written.
int CProgramConverter::ConvertBundleProgram(const SBundleWork& work, const CBundleMetaData::SFile& file,
                                            const wxString& newName, CBundleMetaData& document, wxArrayString& packed,
                                            std::vector<SReportEntry>& entries)
{
    const wxString destination = Join(work.built, newName);
    if (!MakeParent(destination))
        return RESULT_FAILED;

    wxArrayString dependencies;
    for (const wxString& dependency : file.dependencies) {
        const wxString from = Join(work.unpacked, dependency);
        if (work.keepSounds) {
            const wxString to = Join(work.built, dependency);
            if (!MakeParent(to) || !Orsk::FileSystem::CopyFile(from, to, {}, false))
                return RESULT_FAILED;
            packed.Add(to);
            dependencies.Add(dependency);
        } else {
            HandOverSound(from);
            dependencies.Add(ResolveDependency(dependency, work.productId));
        }
    }

    SReportEntry entry(wxFileName(file.name).GetName().utf8_string());
    const int converted = ConvertProgram(destination, Join(work.unpacked, file.name), entry, true);
    if (converted >= RESULT_CONVERSION_FAILED)
        return converted;
    document.AddFile(newName, dependencies);
    packed.Add(destination);
    entries.push_back(std::move(entry));
    return converted;
}

void CProgramConverter::HandOverSound(const wxString& path)
{
    const wxString name = wxFileName(path).GetFullName();
    if (m_handedOver.count(name) != 0)
        return;
    Orsk::SoundLibrary::CSoundLibrary& library = Library();
    // A sound missing from the bundle may still come from the library later.
    if (Orsk::FileSystem::FileExists(path) && !library.GetCatalogue().FindSound(name, true, true, nullptr)
        && !library.GetCachedFiles().IsCached("file://" + name))
        library.AddToFileCache(path);
    m_handedOver.insert(name);
}

wxString CProgramConverter::ResolveDependency(const wxString& dependency, int productId)
{
    Orsk::SoundLibrary::CSoundLibrary& library = Library();
    const wxFileName parts(dependency);
    wxString identified;
    if (library.GetMatcher().IdentifySoundByName(identified, parts.GetName(), productId)
        != Orsk::SoundLibrary::CSoundMatcher::IDENTIFIED)
        return dependency;
    const wxString url = library.GetUrlForFile(identified);
    // The converted bundle carries no sounds: have the library's file ready for when the
    // bundle goes into the instrument.
    if (!url.empty() && !url.StartsWith("file://") && !library.GetCachedFiles().IsCached(url)
        && !library.GetWorker().IsQueued(url) && !library.IsDownloading(url))
        library.DownloadWithCallback(url, nullptr, 0);
    return LibraryDependencyName(dependency, identified, url);
}

} // namespace programConverter

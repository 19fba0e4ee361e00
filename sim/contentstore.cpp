#include "sim/contentstore.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <set>
#include <sstream>

#include <wx/arrstr.h>
#include <wx/file.h>
#include <wx/filename.h>

#include "orsk/filesystem/atomicfileoutputstream.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/atomic/syncpolicy.h"
#include "sim/contentindexreader.h"
#include "sim/indextext.h"

namespace Sim {

namespace {

constexpr const char* kIndex = "content.txt";
constexpr const char* kMark = "sorvel-virtual-instrument";

std::string Header() { return std::string(kMark) + " " + std::to_string(CContentStore::kGeneration); }

// sync false leaves the data to a later SyncFolderFileSystem: files that are only of use once
// an index written after that sync names them.
bool WriteAtomically(const wxString& path, const void* data, size_t size, bool sync = true)
{
    Orsk::FileSystem::CAtomicFileOutputStream out(path);
    if (size)
        out.Write(data, size);
    return out.IsOk() && out.Commit(sync);
}

// One sync for every file written since: a first store of many files with a sync each took a
// large part of the first start.
bool SyncFolderFileSystem(const wxString& folder)
{
    const int fd = ::open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = Orsk::FileSystem::SyncFileSystem(fd) == 0;
    ::close(fd);
    return synced;
}

bool WriteIndex(const wxString& folder, const std::string& text)
{
    return WriteAtomically(wxFileName(folder, kIndex).GetFullPath(), text.data(), text.size());
}

bool ReadWhole(const wxString& path, Bytes& data)
{
    wxFile file;
    if (!file.Open(path))
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0)
        return false;
    data.resize(static_cast<size_t>(length));
    return length == 0 || file.Read(data.data(), data.size()) == static_cast<ssize_t>(length);
}

} // namespace

wxString CContentStore::DataPath(int32_t partition, SFileKey key, bool alternate) const
{
    return wxFileName(m_folder, wxString::Format(alternate ? "p%d-b%d-l%d.%s.bin" : "p%d-b%d-l%d.bin", partition,
                                                 key.bank, key.location, CContentIndexReader::kAlternateData))
        .GetFullPath();
}

bool CContentStore::SStored::IsSame(const SStored& other) const
{
    return records == other.records && data == other.data && size == other.size;
}

CContentStore::SStored CContentStore::Describe(int32_t partition, SFileKey key, const SStoredFile& file, bool alternate)
{
    std::ostringstream out;
    out << "file " << partition << ' ' << key.bank << ' ' << key.location << ' ' << file.size << ' ' << file.typeCode
        << ' ' << file.fileVersion << ' ' << file.time << ' ' << file.category << ' ' << file.locationCount << ' '
        << file.fileStatus << ' ' << IndexText(file.name);
    if (alternate)
        out << ' ' << CContentIndexReader::kAlternateData;
    out << '\n';
    for (const auto& dep : file.dependencies)
        out << "dep " << (dep.flag ? 1 : 0) << ' ' << dep.status << ' ' << dep.partition << ' ' << dep.nameHash << ' '
            << dep.depType << ' ' << dep.bank << ' ' << dep.location << ' ' << IndexText(dep.GetName()) << '\n';
    return {out.str(), file.data.data(), file.data.size(), alternate};
}

std::string CContentStore::IndexOf(const CInstrumentContent& content) const
{
    std::ostringstream out;
    out << Header() << '\n';
    for (int32_t p = 0; p < content.PartitionCount(); ++p) {
        const SPartitionProfile& layout = content.Layout(p);
        out << "partition " << p << ' ' << IndexText(layout.name) << ' ' << content.DeletedBlocks(p) << '\n';
        for (size_t b = 0; b < layout.banks.size(); ++b)
            out << "bank " << p << ' ' << b << ' ' << IndexText(layout.banks[b].name) << '\n';
        for (const auto& [key, file] : content.Files(p)) {
            const auto stored = m_stored.find({p, key});
            out << Describe(p, key, file, stored != m_stored.end() && stored->second.alternate).records;
        }
    }
    return out.str();
}

void CContentStore::Reached(EStep step) const
{
    if (m_stepHook)
        m_stepHook(step);
}

std::vector<CContentStore::SDataFile> CContentStore::DataFiles() const
{
    wxArrayString files;
    wxArrayString folders;
    Orsk::FileSystem::ListDir(m_folder, files, folders);
    std::vector<SDataFile> found;
    for (const wxString& path : files) {
        const wxFileName name(path);
        SDataFile data;
        const std::string full = name.GetFullName().utf8_string();
        int end = 0;
        if (name.GetPath() != wxFileName::DirName(m_folder).GetPath() ||
            std::sscanf(full.c_str(), "p%d-b%d-l%d%n", &data.partition, &data.key.bank, &data.key.location, &end) != 3)
            continue;
        const std::string rest = full.substr(static_cast<size_t>(end));
        data.alternate = rest == std::string(".") + CContentIndexReader::kAlternateData + ".bin";
        if (rest == ".bin" || data.alternate) {
            data.path = path;
            found.push_back(data);
        }
    }
    return found;
}

bool CContentStore::Clear() const
{
    bool ok = true;
    for (const SDataFile& data : DataFiles())
        ok = Orsk::FileSystem::RemoveFile(data.path) && ok;
    return ok && Orsk::FileSystem::RemoveFile(wxFileName(m_folder, kIndex).GetFullPath());
}

// An instrument that goes before its first store has finished leaves, should that fail, a
// folder without an index: the next start writes it anew, and nothing of the user's was in it.
CContentStore::~CContentStore() { FinishFirstStore(); }

bool CContentStore::FinishFirstStore() { return !m_firstStore.valid() || m_firstStore.get(); }

bool CContentStore::SaveAll(const CInstrumentContent& content)
{
    if (!wxFileName::DirExists(m_folder) && !wxFileName::Mkdir(m_folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return false;
    bool ok = true;
    // What the folder held before is listed once for every partition: listing it again for
    // each, with every file just written in it, took a part of a first start. Every file is
    // written under the first of its names; whatever has the second is left over.
    for (const SDataFile& data : DataFiles())
        if (content.IsPartition(data.partition) && (data.alternate || !content.Find(data.partition, data.key)))
            ok = Orsk::FileSystem::RemoveFile(data.path) && ok;
    m_stored.clear();
    for (int32_t p = 0; p < content.PartitionCount(); ++p)
        for (const auto& [key, file] : content.Files(p)) {
            ok = WriteAtomically(DataPath(p, key, false), file.data.data(), file.data.size(), false) && ok;
            m_stored.emplace(CStoredKey{p, key}, Describe(p, key, file, false));
        }
    if (!ok)
        return false;
    // The index goes last and only after the data it names is on the disk: a crash before
    // it leaves a folder without an index, which the next start fills anew. The sync of the
    // whole file system took a quarter of a second of a first start on a busy machine; the
    // instrument does not wait for it.
    m_firstStore = std::async(std::launch::async, [folder = m_folder, index = IndexOf(content)] {
        return SyncFolderFileSystem(folder) && WriteIndex(folder, index);
    });
    return true;
}

bool CContentStore::Save(const CInstrumentContent& content, const CInstrumentContent::SChange& change)
{
    bool ok = FinishFirstStore();
    // Every file the index on the disk does not describe as it is now (the changed one; both
    // of a move or swap, whose first change already finds the second done) is written under
    // the other of its two names, which that index does not name; then the new index names
    // them; only then go the data files it no longer names. A crash at any point leaves the
    // old index with the data it names, or the new one with its.
    std::map<CStoredKey, SStored> stored;
    std::vector<wxString> unnamed;
    for (int32_t p = 0; p < content.PartitionCount(); ++p)
        for (const auto& [key, file] : content.Files(p)) {
            SStored now = Describe(p, key, file, false);
            const auto before = m_stored.find({p, key});
            const bool changed = p == change.partition && key.bank == change.bank && key.location == change.location;
            if (before != m_stored.end() && !changed && before->second.IsSame(now)) {
                stored.insert(*before);
                continue;
            }
            now.alternate = before != m_stored.end() && !before->second.alternate;
            if (!WriteAtomically(DataPath(p, key, now.alternate), file.data.data(), file.data.size()))
                return false;
            if (before != m_stored.end())
                unnamed.push_back(DataPath(p, key, before->second.alternate));
            stored.emplace(CStoredKey{p, key}, std::move(now));
        }
    for (const auto& [where, before] : m_stored)
        if (!stored.count(where))
            unnamed.push_back(DataPath(where.first, where.second, before.alternate));
    Reached(STEP_DATA_WRITTEN);
    std::swap(m_stored, stored);
    if (!WriteIndex(m_folder, IndexOf(content))) {
        std::swap(m_stored, stored);
        return false;
    }
    Reached(STEP_INDEX_WRITTEN);
    for (const wxString& path : unnamed)
        ok = (!wxFileExists(path) || Orsk::FileSystem::RemoveFile(path)) && ok;
    return ok;
}

CContentStore::ELoad CContentStore::Load(CInstrumentContent& content, std::string& error)
{
    const wxString indexPath = wxFileName(m_folder, kIndex).GetFullPath();
    if (!wxFileExists(indexPath))
        return LOAD_NOTHING;
    Bytes raw;
    if (!ReadWhole(indexPath, raw)) {
        error = "the index cannot be read";
        return LOAD_REFUSED;
    }
    std::istringstream in(std::string(raw.begin(), raw.end()));
    std::string line;
    if (!std::getline(in, line) || line.rfind(kMark, 0) != 0) {
        error = "the index is not a virtual instrument's";
        return LOAD_REFUSED;
    }
    if (line != Header()) {
        if (Clear())
            return LOAD_NOTHING;
        error = "the content an older build left cannot be removed";
        return LOAD_REFUSED;
    }
    std::set<CStoredKey> alternates;
    CContentIndexReader reader(content, [&](int32_t partition, SFileKey key, bool alternate, Bytes& data) {
        if (alternate)
            alternates.insert({partition, key});
        return ReadWhole(DataPath(partition, key, alternate), data);
    });
    if (!reader.Read(in, error))
        return LOAD_REFUSED;
    reader.GiveTo(content);
    m_stored.clear();
    for (int32_t p = 0; p < content.PartitionCount(); ++p)
        for (const auto& [key, file] : content.Files(p))
            m_stored.emplace(CStoredKey{p, key}, Describe(p, key, file, alternates.count({p, key}) > 0));
    return LOAD_RESTORED;
}

} // namespace Sim

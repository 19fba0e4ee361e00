// The file cache through the real session, on generated instruments of every model: files of
// one name in one bank and in several, sounds filed by category, partitions that report no
// checksum, names with "#", "_", "/", "%", blanks and letters beyond ASCII at the longest
// length. The journeys fill the cache by uploads and by downloads into the instrument, use
// it again, restart over a damaged index, lose a file under it, move its folder, evict when
// it is full, meet a full disk and pass content between two instruments. After every step
// every upload holds the instrument's own bytes, as an upload that keeps nothing in the
// cache gets them, and the cache's index and its data folder agree.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filename.h>

#include "orsk/filemanager/filecache/cachefilename.h"
#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/filemanager/filecachesettings.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocolmanager/manager.h"
#include "tests/orsk/filemanager/feature/transfersession.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/seedcount.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

using namespace Sorvel::Test;
using Orsk::FileManager::CFileCache;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

constexpr uint32_t kCacheSeeds = 2;

// Each file of a data folder by its cache name ("folder/name" inside a folder that keeps
// files of one name apart), with its bytes.
using CacheFiles = std::map<wxString, std::string>;

CacheFiles FilesIn(const wxString& dataFolder)
{
    CacheFiles files;
    wxArrayString paths;
    if (wxDir::Exists(dataFolder))
        wxDir::GetAllFiles(dataFolder, &paths, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    for (const wxString& path : paths) {
        wxString name = path.Mid(dataFolder.length() + 1);
        name.Replace(wxString(wxFileName::GetPathSeparator()), wxS("/"));
        files[name] = ReadFile(path);
    }
    return files;
}

// Each uploaded file by its name, with its bytes, of every bank.
std::multimap<wxString, std::string> Uploaded(const std::vector<SUploadedBank>& banks, bool cacheableOnly)
{
    std::multimap<wxString, std::string> files;
    for (const SUploadedBank& bank : banks) {
        if (cacheableOnly && !(bank.reportsChecksums && bank.uniqueNames))
            continue;
        wxArrayString paths;
        wxDir::GetAllFiles(bank.folder, &paths, wxEmptyString, wxDIR_FILES);
        for (const wxString& path : paths)
            files.emplace(wxFileName(path).GetFullName(), ReadFile(path));
    }
    return files;
}

class FileCacheProperty : public testing::TestWithParam<std::tuple<std::string, uint32_t>>, public CTransferSession {
protected:
    void SetUp() override { Orsk::Product::AllowGenericProduct(std::get<0>(GetParam()) == "generic"); }
    void TearDown() override { Orsk::Product::AllowGenericProduct(false); }

    CFileCache& Cache() const { return m_manager->GetFileCache().Cache(); }

    void UseCache(bool enabled, const wxString& folder)
    {
        Orsk::FileManager::SFileCacheSettings settings;
        settings.folder = folder;
        settings.enabled = enabled;
        settings.maximumMB = CFileCache::kMinSizeMB;
        EXPECT_TRUE(m_manager->GetFileCache().SetSettings(settings));
    }

    // Every bank uploaded with the cache off: what the instrument itself holds.
    std::vector<SUploadedBank> UploadDirect(const std::string& root)
    {
        const wxString folder = Cache().GetFolder();
        UseCache(false, folder);
        std::vector<SUploadedBank> banks = UploadEveryBank(root);
        UseCache(true, folder);
        return banks;
    }

    // Every bank uploaded with the cache on, each file byte for byte what the instrument
    // holds; the cache agrees with itself afterwards.
    std::vector<SUploadedBank> UploadThroughCache(const std::string& root, const std::vector<SUploadedBank>& direct)
    {
        SCOPED_TRACE("uploads into " + root);
        const std::vector<SUploadedBank> banks = UploadEveryBank(root);
        ExpectSameFiles(banks, direct);
        ExpectIndexAgreesWithData();
        return banks;
    }

    static void ExpectSameFiles(const std::vector<SUploadedBank>& got, const std::vector<SUploadedBank>& direct)
    {
        ASSERT_EQ(got.size(), direct.size());
        for (size_t index = 0; index < got.size(); ++index) {
            SCOPED_TRACE(got[index].partitionName + " bank " + std::to_string(got[index].bank));
            wxArrayString names;
            wxDir::GetAllFiles(direct[index].folder, &names, wxEmptyString, wxDIR_FILES);
            wxArrayString gotNames;
            wxDir::GetAllFiles(got[index].folder, &gotNames, wxEmptyString, wxDIR_FILES);
            EXPECT_EQ(gotNames.size(), names.size());
            for (const wxString& path : names) {
                const wxString name = wxFileName(path).GetFullName();
                EXPECT_EQ(ReadFile(got[index].folder + "/" + name), ReadFile(path))
                    << name.utf8_string() << " is not the instrument's file";
            }
        }
    }

    // Every file of the data folder is a cache file with its index entry, and every entry
    // has its file: nothing half-written, nothing the index lost.
    void ExpectIndexAgreesWithData() const
    {
        const CacheFiles files = FilesIn(Cache().GetDataFolder());
        for (const auto& [name, bytes] : files) {
            EXPECT_TRUE(Orsk::FileManager::IsCacheExtension(wxFileName(name).GetExt()))
                << name.utf8_string() << " left in the data folder";
            EXPECT_GE(Cache().GetEntryTime(name), 0) << name.utf8_string() << " is not in the index";
        }
        EXPECT_EQ(Cache().GetEntryCount(), files.size()) << "the index names files the data folder lacks";
    }

    // Each cached file is byte for byte a file of its name that a partition holding one file
    // of a name and reporting checksums gave: the cache holds nothing that stands for a file
    // it is not.
    void ExpectCachedFrom(const std::multimap<wxString, std::string>& sources) const
    {
        for (const auto& [name, bytes] : FilesIn(Cache().GetDataFolder())) {
            const wxString fullName = name.AfterLast('/');
            bool found = false;
            for (auto [it, end] = sources.equal_range(fullName); it != end; ++it)
                found = found || it->second == bytes;
            EXPECT_TRUE(found) << name.utf8_string() << " is cached with bytes no such file has";
        }
    }

    // Every bank uploaded into a folder of its own below the root, however each upload ends.
    void UploadEveryBankAsItEnds(const std::string& root)
    {
        for (int p = 0; p < Commands().GetPartitionCount(); ++p) {
            const Orsk::FileManager::CPartition* live = Commands().GetPartition(p);
            if (!Orsk::Product::GetProduct()->GetPartition(live->GetName()).GetFlags().backedUp)
                continue;
            std::map<int, std::vector<SFileLocation>> byBank;
            for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it)
                byBank[it->second->GetBank()].push_back(it->second->GetFileLocation());
            for (const auto& [bank, locations] : byBank) {
                const wxString folder = m_scratch.Path(root + "/" + std::to_string(p) + "-" + std::to_string(bank));
                ASSERT_TRUE(Orsk::FileSystem::MakeDir(folder));
                if (Commands().Upload(locations, Orsk::FileManager::ICommand::BANK_FOLDER_NONE, folder) ==
                    Orsk::FileManager::ICommand::RESULT_SUCCESS) {
                    EXPECT_NE(AwaitEnd(), -1) << "the upload did not end";
                }
            }
        }
    }

    static CSweepTally& Tally() { return CSweepTally::Of("file cache"); }
    static constexpr const char* kMoved = "a file the user moves on A";

    // A session through the cache in the scratch folder over the instrument of the profile (a
    // session of a seed drawn before discarded), and what the uploads of its banks hold
    // without the cache.
    std::vector<SUploadedBank> UploadDrawn(const Sim::SInstrumentProfile& profile, const std::string& root)
    {
        if (m_manager) {
            m_device.reset();
            Discard();
        }
        Make();
        UseCache(true, m_scratch.Path("cache"));
        m_device = Connect(profile);
        m_window.Take();
        AnswerYes();
        return UploadDirect(root);
    }

    // Ends the session and starts another over the same cache folder, as the program's next
    // start does, with the instrument of the profile plugged in.
    void Restart(const Sim::SInstrumentProfile& profile, const wxString& folder)
    {
        Discard();
        Make();
        UseCache(true, folder);
        m_device = Connect(profile);
        m_window.Take();
        AnswerYes();
    }
};

TEST_P(FileCacheProperty, UploadsAndDownloadsThroughTheCacheKeepEveryFilesOwnBytes)
{
    const auto& [key, first] = GetParam();
    Sim::SInstrumentProfile profileA;
    std::vector<SUploadedBank> directA;
    const std::optional<uint32_t> seed = Tally().Draw(key, "uploads and downloads", first, kMoved, [&](uint32_t drawn) {
        // Every other instrument holds a sound filed outside its category's bank, the others a
        // sound with a namesake in its partition.
        // The uploads read every file: none the instrument cannot read.
        profileA = GeneratedProfile(key, drawn, SStoreFaults::Readable());
        if (drawn % 2 == 0)
            HoldASoundOutsideItsBank(profileA, key, drawn);
        else
            GiveASoundANamesake(profileA, key, drawn);
        directA = UploadDrawn(profileA, "directA");
        return !directA.empty();
    });
    ASSERT_TRUE(seed);
    EXPECT_EQ(Cache().GetEntryCount(), 0u) << "the cache took files while it was off";
    std::multimap<wxString, std::string> sources = Uploaded(directA, true);

    // The first uploads fill the cache from the partitions whose files it can tell apart.
    const size_t beforeFirst = FileReads(*m_device);
    UploadThroughCache("A1", directA);
    const size_t firstReads = FileReads(*m_device) - beforeFirst;
    ExpectCachedFrom(sources);
    const CacheFiles filled = FilesIn(Cache().GetDataFolder());

    // The second run reads from the instrument only what the cache does not hold, and
    // changes nothing in it.
    UploadThroughCache("A2", directA);
    EXPECT_EQ(FilesIn(Cache().GetDataFolder()), filled);
    if (!filled.empty()) {
        EXPECT_LT(FileReads(*m_device) - beforeFirst - firstReads, firstReads)
            << "no upload was served from the cache";
    }

    // A restart over an index that cannot be read loses no cached file.
    {
        std::ofstream(wxString(Cache().GetFolder() + "/cache_db.xml").utf8_string(), std::ios::trunc)
            << "<root version=\"1\"><entry name=";
    }
    Restart(profileA, m_scratch.Path("cache"));
    ExpectIndexAgreesWithData();
    EXPECT_EQ(FilesIn(Cache().GetDataFolder()), filled);
    UploadThroughCache("A3", directA);

    // A file deleted under the cache, or replaced by another of its files of the kind, is
    // never handed out for the one it was: it is read from the instrument and cached anew.
    if (!filled.empty()) {
        const auto [name, bytes] = *filled.begin();
        ASSERT_TRUE(wxRemoveFile(Cache().GetDataFolder() + "/" + name));
        UploadThroughCache("A4", directA);
        EXPECT_EQ(FilesIn(Cache().GetDataFolder()), filled) << name.utf8_string() << " was not cached again";

        const auto other = std::find_if(filled.begin(), filled.end(), [&](const auto& file) {
            return file.second != bytes && wxFileName(file.first).GetExt() == wxFileName(name).GetExt();
        });
        if (other != filled.end()) {
            wxFile out(Cache().GetDataFolder() + "/" + name, wxFile::write);
            ASSERT_TRUE(out.Write(other->second.data(), other->second.size()));
            out.Close();
            UploadThroughCache("A4r", directA);
            EXPECT_EQ(FilesIn(Cache().GetDataFolder()), filled)
                << name.utf8_string() << " replaced by " << other->first.utf8_string() << " was not cached again";
        }
    }

    // The cache moves with every file; its uploads then come from the new folder.
    UseCache(true, m_scratch.Path("moved"));
    EXPECT_EQ(Cache().GetFolder(), m_scratch.Path("moved"));
    EXPECT_EQ(FilesIn(Cache().GetDataFolder()), filled);
    EXPECT_TRUE(FilesIn(m_scratch.Path("cache/Data")).empty());
    UploadThroughCache("A5", directA);

    // Another instrument of the model, whose files share names with A's but not always
    // bytes: its uploads hold its own files, never A's of the same name.
    Switch(GeneratedProfile(key, *seed + 100, SStoreFaults::Readable()));
    m_window.Take();
    const std::vector<SUploadedBank> directB = UploadDirect("directB");
    const std::multimap<wxString, std::string> fromB = Uploaded(directB, true);
    sources.insert(fromB.begin(), fromB.end());
    UploadThroughCache("B1", directB);
    ExpectCachedFrom(sources);

    // A's files go onto B: the downloads cache what they sent, and B's uploads afterwards
    // hold what B now holds.
    DownloadEveryBank(directA);
    ExpectIndexAgreesWithData();
    const std::vector<SUploadedBank> directAfter = UploadDirect("directB2");
    UploadThroughCache("B2", directAfter);
    UploadThroughCache("B3", directAfter);
    Tally().Checked(key, "uploads and downloads", CSweepTally::EndFindings(m_window.m_told));
}

// A cache at its maximum evicts files while it is used, and a disk that fills up stops
// what it stops: neither hands out a wrong file or leaves the index and the data folder
// apart, and the next run restores what was evicted.
TEST_P(FileCacheProperty, AFullCacheAndAFullDiskLoseNothingAndHandOutNothingWrong)
{
    const auto& [key, first] = GetParam();
    std::vector<SUploadedBank> direct;
    ASSERT_TRUE(Tally().Draw(key, "full cache and disk", first, kMoved, [&](uint32_t drawn) {
        direct = UploadDrawn(GeneratedProfile(key, drawn, SStoreFaults::Readable()), "direct");
        return !direct.empty();
    }));
    UploadThroughCache("filled", direct);
    const CacheFiles filled = FilesIn(Cache().GetDataFolder());

    // A file of the maximum's size and a megabyte more, written sparse, fills the cache:
    // the next trim deletes files until it fits.
    const wxString filler = Cache().GetDataFolder() + "/~filler.usmp";
    {
        std::FILE* out = std::fopen(filler.utf8_string().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fseek(out, (long(CFileCache::kMinSizeMB) + 1) * 1048576L - 1, SEEK_SET), 0);
        std::fputc(0, out);
        std::fclose(out);
    }
    EXPECT_EQ(Cache().Rescan(), Orsk::FileManager::CACHE_OK);
    ExpectIndexAgreesWithData();
    EXPECT_LT(Cache().GetSizeMB(), CFileCache::kMinSizeMB + 1) << "the full cache was not trimmed";
    UploadThroughCache("evicted", direct);
    EXPECT_FALSE(wxFileExists(filler));
    EXPECT_EQ(FilesIn(Cache().GetDataFolder()), filled) << "the next run did not cache again what was evicted";

    // On a disk that takes no file as large as the largest, the largest fail: into an
    // empty cache, or out of a full one into the upload's folder. Whatever an upload leaves in
    // its folder is the instrument's file, and the cache holds whole files only, every one it
    // held before the disk filled.
    Tally().Checked(key, "full cache and disk", CSweepTally::EndFindings(m_window.m_told));
    if (filled.empty())
        return;
    size_t largest = 0;
    for (const auto& [name, bytes] : filled)
        largest = std::max(largest, bytes.size());
    for (const bool fromCache : {false, true}) {
        SCOPED_TRACE(fromCache ? "out of the cache" : "into the cache");
        const std::string root = fromCache ? "fullOut" : "fullIn";
        EXPECT_EQ(Cache().Clear(), Orsk::FileManager::CACHE_OK);
        if (fromCache)
            UploadThroughCache("before" + root, direct);
        const CacheFiles before = FilesIn(Cache().GetDataFolder());
        {
            const CFileSizeLimit full(largest - 1);
            UploadEveryBankAsItEnds(root);
        }
        ExpectIndexAgreesWithData();
        const CacheFiles after = FilesIn(Cache().GetDataFolder());
        for (const auto& [name, bytes] : after)
            EXPECT_EQ(bytes, filled.at(name)) << name.utf8_string() << " is cached cut short";
        for (const auto& [name, bytes] : before)
            EXPECT_EQ(after.count(name), 1u) << name.utf8_string() << " was lost from the cache";
        for (const SUploadedBank& bank : direct) {
            const wxString folder = m_scratch.Path(root + bank.folder.Mid(m_scratch.Path("direct").length()));
            wxArrayString paths;
            wxDir::GetAllFiles(folder, &paths, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
            for (const wxString& path : paths)
                EXPECT_EQ(ReadFile(path), ReadFile(bank.folder + "/" + wxFileName(path).GetFullName()))
                    << path.utf8_string() << " is not the instrument's file";
        }
    }
    UploadThroughCache("afterFull", direct);
    EXPECT_EQ(FilesIn(Cache().GetDataFolder()), filled);
    // The line says how often the cache held files to fill the disk with.
    Tally().Checked(key, "full cache and disk, the disk filled");
}

INSTANTIATE_TEST_SUITE_P(EveryModel, FileCacheProperty,
                         testing::Combine(testing::ValuesIn(ModelKeys()),
                                          testing::Range<uint32_t>(
                                              1, 1 + static_cast<uint32_t>(SweepSeeds(kCacheSeeds)))),
                         [](const auto& info) {
                             return ModelTestName(std::get<0>(info.param),
                                                  "Seed" + std::to_string(std::get<1>(info.param)));
                         });

} // namespace

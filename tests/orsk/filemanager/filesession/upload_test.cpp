// Uploads into files: the temporary file, the final name the instrument's name gives, and
// uploads served from the file cache.
#include <string>
#include <unistd.h>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/filemanager/filecache/filecacheresult.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/filesystem/filesystem.h"
#include "tests/orsk/filemanager/filesession/filemanagerfixture.h"
#include "tests/support/eventpump.h"
#include "tests/support/userenvironment.h"

using namespace Sorvel::Test;
using Orsk::FileManager::CFileCache;
using Orsk::FileManager::CFileManager;
using Orsk::FileManager::CFileManagerTestAccess;
using Orsk::FileManager::CLocalFile;
using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Strings = std::vector<std::string>;
using testing::Contains;
using testing::HasSubstr;
using Orsk::Protocol::FileTransfer::IFileTransfer;

namespace {

// The files a folder holds, sorted; hidden ones included.
Strings FilesIn(const wxString& folder)
{
    Strings names;
    wxDir dir(folder);
    wxString name;
    // wxDIR_FILES leaves subfolders out, so a folder holding only another folder gives an empty
    // list. The hidden flag matters because temporary files start with a dot and would otherwise
    // escape the checks for leftovers.
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
        names.push_back(name.ToStdString());
    // wxDir promises no order, so expected lists are written in byte order: "Str_Pad#1.ub2p" comes
    // before "Str_Pad.ub2p" because '#' is 0x23 and '.' is 0x2E.
    std::sort(names.begin(), names.end());
    return names;
}

CFile Described(const wxString& name, const char* type = "ub2p")
{
    CFile file;
    file.SetName(name);
    file.SetType(Orsk::FileStream::STypeCode::FromString(type));
    // Matches the four payload bytes that Run delivers. No time is set, which the upload time test
    // depends on.
    file.SetSize(4);
    return file;
}

class Uploads : public testing::Test {
protected:
    // Runs the upload of the locations, the instrument describing each file in turn.
    void Run(CFileManagerFixture& g, const std::vector<SFileLocation>& locations, const std::vector<CFile>& described,
             const wxString& folder)
    {
        // Needs one description per location, in the same order, and a free manager. A failing
        // ASSERT leaves only this helper, not the calling test, whose own checks still run.
        ASSERT_EQ(g.Manager().Upload(locations, ICommand::BANK_FOLDER_NONE, folder), ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(g.m_client->Complete());
        for (const CFile& file : described) {
            ASSERT_TRUE(g.m_client->UploadStarted(file));
            ASSERT_TRUE(g.m_client->CompleteUpload(IFileTransfer::STATUS_DONE, {1, 2, 3, 4}));
        }
        // After the last file the manager asks for the partition's state; the answer repeats what
        // the fixture's live partition holds. The first location stands for all, so the list must
        // not be empty and must stay within one partition.
        ASSERT_TRUE(g.m_client->CompletePartitionState(IFileTransfer::STATUS_DONE, g.Live(locations.front().partition).GetInfo()));
        ASSERT_TRUE(g.m_client->Complete());
        // Being idle again is what lets a test call Run twice on one fixture.
        EXPECT_TRUE(g.Manager().IsIdle());
    }

    wxString Folder(const char* name)
    {
        const wxString folder = f.m_folder.Path(name);
        Orsk::FileSystem::MakeDir(folder);
        return folder;
    }

    CFileManagerFixture f;
    // Must stay declared after f, because its initializer looks the partition up there.
    const int program = f.Find(wxS("Program"));
};

} // namespace

// Whatever the instrument calls a file, it lands in the upload's folder under one name.
TEST_F(Uploads, NameFilesAsOneSafePathComponent)
{
    struct SCase {
        wxString name;
        wxString file;
    };
    // Only a leading dot is escaped, so the result is neither hidden nor a parent reference, while
    // separators are escaped wherever they stand. In "../../evil" the first dot becomes %2E, each
    // slash %2F, and the remaining dots stay, giving "%2E.%2F..%2Fevil". '#' and spaces pass
    // unchanged.
    const SCase cases[] = {
        {wxS("Grand"), wxS("Grand.ub2p")},
        {wxS(""), wxS("Unnamed.ub2p")},
        {wxS("."), wxS("%2E.ub2p")},
        {wxS(".."), wxS("%2E..ub2p")},
        {wxS("../../evil"), wxS("%2E.%2F..%2Fevil.ub2p")},
        {wxS("C#m Jazz: Str/Pad"), wxS("C#m Jazz%3A Str%2FPad.ub2p")},
        {wxS("a\\b"), wxS("a%5Cb.ub2p")},
        {wxString("tab\there"), wxS("tab%09here.ub2p")},
    };
    const Orsk::FileManager::CUploadFiles& uploads = CFileManagerTestAccess::Uploads(f.Manager());
    for (const SCase& c : cases)
        EXPECT_EQ(uploads.GetUploadFileName(program, Described(c.name)), c.file) << c.name;

    // The target lies one level below "out", so a file that climbed one folder up would show in
    // the listing of "out" below; "inner" itself is not listed there.
    const wxString folder = Folder("out/inner");
    // The "x" given here turns up in no expected name: the file is named after what the instrument
    // describes when the upload starts.
    f.PutFile({program, 0, 1}, wxS("x"));
    Run(f, {{program, 0, 1}}, {Described(wxS("../../evil"))}, folder);
    EXPECT_EQ(FilesIn(folder), Strings{"%2E.%2F..%2Fevil.ub2p"});
    EXPECT_EQ(FilesIn(f.m_folder.Path("out")), Strings{});
    EXPECT_THAT(f.m_listener.Lines("OperationDone"),
                Contains(HasSubstr("Upload completed successfully. [" + folder.ToStdString() + "/%2E.%2F..%2Fevil.ub2p]")));
}

// Two files of one upload never take one file name: the second gets a copy suffix, also
// where the partition's names are unique. A file that was there before the upload is
// replaced where names are unique.
TEST_F(Uploads, NoFileOfAnUploadReplacesAnotherOfIt)
{
    // A unit of the family whose program names are unique.
    f.SetFlag(program, SPartitionInfo::FLAG_DUPLICATE_NAMES, false);
    const wxString unique = Folder("unique");
    // The slash is escaped rather than turned into an underscore, so "Str/Pad" does not collide
    // with "Str_Pad". Only the third file meets a name already taken in this upload and becomes
    // "Str_Pad#1".
    Run(f, {{program, 0, 1}, {program, 0, 2}, {program, 0, 3}},
        {Described(wxS("Str/Pad")), Described(wxS("Str_Pad")), Described(wxS("Str_Pad"))}, unique);
    EXPECT_EQ(FilesIn(unique), (Strings{"Str%2FPad.ub2p", "Str_Pad#1.ub2p", "Str_Pad.ub2p"}));
    // The name was taken by an earlier upload, not by this one, so no suffix is added and the list
    // of names stays as it was.
    Run(f, {{program, 0, 1}}, {Described(wxS("Str/Pad"))}, unique);
    EXPECT_EQ(FilesIn(unique), (Strings{"Str%2FPad.ub2p", "Str_Pad#1.ub2p", "Str_Pad.ub2p"}))
        << "the earlier file replaced";

    // A second fixture keeps the opposite flag apart from f. The partition index found in f is
    // reused here, which works because both fixtures are built the same way.
    CFileManagerFixture g;
    g.SetFlag(program, SPartitionInfo::FLAG_DUPLICATE_NAMES, true);
    const wxString duplicates = Folder("duplicates");
    Run(g, {{program, 0, 1}, {program, 0, 2}, {program, 0, 3}},
        {Described(wxS("Grand")), Described(wxS("Grand")), Described(wxS("C#m"))}, duplicates);
    // With duplicate names allowed, a file from an earlier upload is kept too: the new "C#m"
    // becomes "C#m#1". The '#' within the name itself is not taken for a copy suffix.
    Run(g, {{program, 0, 4}}, {Described(wxS("C#m"))}, duplicates);
    EXPECT_EQ(FilesIn(duplicates), (Strings{"C#m#1.ub2p", "C#m.ub2p", "Grand#1.ub2p", "Grand.ub2p"}));
}

// A file without a time gets the time it was uploaded, in whole seconds.
TEST_F(Uploads, AFileWithoutATimeGetsTheUploadTime)
{
    const wxString folder = Folder("times");
    // GetTicks counts whole seconds, like the stored time. A bound with milliseconds could lie
    // after a stored time cut down to the same second, and the check would fail at random.
    const time_t before = wxDateTime::Now().GetTicks();
    Run(f, {{program, 0, 1}}, {Described(wxS("Timeless"))}, folder);
    const time_t after = wxDateTime::Now().GetTicks();
    const wxDateTime stored = CLocalFile::Create(folder + wxS("/Timeless.ub2p"))->GetMetaData()->GetTime();
    ASSERT_TRUE(stored.IsValid());
    EXPECT_GE(stored.GetTicks(), before);
    EXPECT_LE(stored.GetTicks(), after);
    // GetValue counts milliseconds, so a remainder of zero means that no fraction of a second was
    // stored.
    EXPECT_EQ(stored.GetValue() % 1000, 0);
    EXPECT_EQ(ReadPayload(folder + wxS("/Timeless.ub2p")), std::string("\x01\x02\x03\x04"));
}

// A failed or cancelled upload leaves nothing in the folder.
TEST_F(Uploads, AFailedUploadLeavesNoFile)
{
    const wxString folder = Folder("failed");
    ASSERT_EQ(f.Manager().Upload({{program, 0, 1}}, ICommand::BANK_FOLDER_NONE, folder), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(f.m_client->Complete());
    ASSERT_TRUE(f.m_client->UploadStarted(Described(wxS("Half"))));
    // The listener's answer travels back through UploadProgress as the client's cancel value. The
    // client then ends the transfer as cancelled, with two of the four described bytes delivered.
    f.m_listener.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
    EXPECT_EQ(f.m_client->UploadProgress(50), IFileTransfer::PROGRESS_CANCEL);
    ASSERT_TRUE(f.m_client->CompleteUpload(IFileTransfer::STATUS_CANCELLED, {1, 2}));
    EXPECT_EQ(FilesIn(folder), Strings{});
    EXPECT_THAT(f.m_listener.Lines("OperationDone"), Contains(HasSubstr("Upload cancelled.")));
}

// Whatever lies at the temporary file's old fixed name (".entry_<location>.temp") is never
// written through or removed; a link put at its new name before the file arrives is replaced,
// never written through.
TEST_F(Uploads, NothingAtTheTemporaryNameIsWrittenThrough)
{
    enum EPlant { Plant_LinkAtOldName, Plant_FileAtOldName, Plant_LinkAtNewName };
    struct SCase {
        const char* what;
        EPlant plant;
        bool cancel;
    };
    const SCase cases[] = {
        {"link-old-done", Plant_LinkAtOldName, false}, {"link-old-cancelled", Plant_LinkAtOldName, true},
        {"file-old-done", Plant_FileAtOldName, false}, {"file-old-cancelled", Plant_FileAtOldName, true},
        {"link-new-done", Plant_LinkAtNewName, false}, {"link-new-cancelled", Plant_LinkAtNewName, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFileManagerFixture g;
        // The victim lies outside the upload folder, so its content changes only if something
        // writes through a planted link.
        const wxString victim = g.m_folder.Write(wxString("victim-") + c.what, "precious");
        const wxString folder = g.m_folder.Path(c.what);
        Orsk::FileSystem::MakeDir(folder);
        const wxString oldName = folder + wxS("/.entry_1.temp");
        if (c.plant == Plant_LinkAtOldName) {
            ASSERT_EQ(::symlink(victim.fn_str(), oldName.fn_str()), 0);
        }
        if (c.plant == Plant_FileAtOldName)
            g.m_folder.Write(wxString(c.what) + "/.entry_1.temp", "unrelated");
        ASSERT_EQ(g.Manager().Upload({{program, 0, 1}}, ICommand::BANK_FOLDER_NONE, folder), ICommand::RESULT_SUCCESS);
        // The temporary file exists as soon as Upload returns, before the client has answered
        // anything. Listing the folder at this point is how the test learns its name.
        Strings reserved = FilesIn(folder);
        // Takes out the planted entry, if there is one, so that exactly the manager's own
        // temporary file remains in each case.
        std::erase(reserved, ".entry_1.temp");
        ASSERT_EQ(reserved.size(), 1u);
        EXPECT_THAT(reserved[0], testing::MatchesRegex("\\.sorvel-[0-9]+-[0-9]+-entry_1\\.[a-z2-7]{16}\\.temp"));
        if (c.plant == Plant_LinkAtNewName) {
            const wxString newName = folder + wxS("/") + reserved[0];
            // symlink fails if the name exists, so the reserved file has to go first. The swap
            // must come before the client's answers below, while no data has arrived yet.
            ASSERT_EQ(::unlink(newName.fn_str()), 0);
            ASSERT_EQ(::symlink(victim.fn_str(), newName.fn_str()), 0);
        }
        ASSERT_TRUE(g.m_client->Complete());
        ASSERT_TRUE(g.m_client->UploadStarted(Described(wxS("Grand"))));
        if (c.cancel) {
            g.m_listener.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
            EXPECT_EQ(g.m_client->UploadProgress(50), IFileTransfer::PROGRESS_CANCEL);
            ASSERT_TRUE(g.m_client->CompleteUpload(IFileTransfer::STATUS_CANCELLED, {1, 2}));
        } else {
            ASSERT_TRUE(g.m_client->CompleteUpload(IFileTransfer::STATUS_DONE, {1, 2, 3, 4}));
            ASSERT_TRUE(g.m_client->CompletePartitionState(IFileTransfer::STATUS_DONE, g.Live(program).GetInfo()));
            ASSERT_TRUE(g.m_client->Complete());
            EXPECT_EQ(ReadPayload(folder + wxS("/Grand.ub2p")), std::string("\x01\x02\x03\x04"));
        }
        EXPECT_EQ(Sorvel::Test::ReadFile(victim), "precious");
        // Filled in sorted order, as '.' sorts before 'G'. A plant at the old name survives in
        // both outcomes, while a link at the new name is gone in both: "link-old-done" expects two
        // names, "link-new-cancelled" none.
        Strings expected;
        if (c.plant != Plant_LinkAtNewName)
            expected.push_back(".entry_1.temp");
        if (!c.cancel)
            expected.push_back("Grand.ub2p");
        EXPECT_EQ(FilesIn(folder), expected);
        // The listing proves only that the name is still there; reading the file shows that its
        // content was left alone.
        if (c.plant == Plant_FileAtOldName) {
            EXPECT_EQ(Sorvel::Test::ReadFile(oldName), "unrelated");
        }
    }
}

namespace {

// A sample library whose files are cacheable, with a file cache holding "Strings.usmp".
class CachedUploads : public testing::Test {
protected:
    CachedUploads() : m_cache(m_scratch.Path("cache"), CFileCache::kMinSizeMB), g("brallo2", Settings(), &m_cache)
    {
        sampLib = g.Find(wxS("Samp Lib"));
        g.SetFlag(sampLib, SPartitionInfo::FLAG_CRC_VALID, true);
        SContainerFile sound;
        sound.type = "usmp";
        // Bank 5 and location 7 differ on purpose from the place At() gives, 0 and 3, so a copy
        // that kept the cached place would be noticed.
        sound.bank = 5;
        sound.location = 7;
        sound.payload = "cached sample data";
        const wxString cached = m_scratch.Path("in/Strings.usmp");
        WriteContainer(cached, sound);
        // The same CRC is given to the partition's entry below, which makes the cached file count
        // as the instrument's file.
        m_crc = CLocalFile::Create(cached)->GetMetaData()->GetCRC();
        // ASSERT macros cannot be used in a constructor, so a failed Add is reported and the setup
        // goes on.
        EXPECT_EQ(m_cache.Add(CLocalFile::Create(cached)), Orsk::FileManager::CACHE_OK);

        CFile file(At());
        file.SetName(wxS("Strings"));
        file.SetType(Orsk::FileStream::STypeCode("usmp"));
        // The length of "cached sample data".
        file.SetSize(18);
        file.SetCRC(m_crc);
        g.Live(sampLib).AddFileUsage(file, 1);
        out = m_scratch.Path("out");
        Orsk::FileSystem::MakeDir(out);
    }

    // Static because the constructor calls it while initializing g, before the fixture is
    // complete.
    static CFileManager::SSettings Settings()
    {
        CFileManager::SSettings settings;
        settings.cacheEnabled = true;
        return settings;
    }
    SFileLocation At() const { return {sampLib, 0, 3}; }
    // Waits for the copy out of the cache to end the step.
    bool AwaitCopy()
    {
        // The copy ends only while events are pumped. Leaving the state says nothing about
        // success, since a cancelled copy leaves it too, so tests check the folder and the
        // listener afterwards.
        return PumpUntil([&] { return g.Manager().GetState() != CFileManager::STATE_CACHE_COPY; });
    }

    CUserEnvironment m_environment;
    // The order of these members matters: the cache lives in a folder of m_scratch, and g holds a
    // pointer to the cache, so each must be built before its user and destroyed after it.
    CScratchFolder m_scratch;
    CFileCache m_cache;
    CFileManagerFixture g;
    int sampLib = -1;
    int32_t m_crc = -1;
    wxString out;
};

} // namespace

TEST_F(CachedUploads, AreCopiedFromTheCacheToTheirOwnPlace)
{
    ASSERT_EQ(g.Manager().Upload({At()}, ICommand::BANK_FOLDER_NONE, out), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(g.m_client->Complete());
    EXPECT_EQ(g.Manager().GetState(), CFileManager::STATE_CACHE_COPY);
    ASSERT_TRUE(AwaitCopy());
    const std::string s = std::to_string(sampLib);
    // Nothing was read from the instrument.
    EXPECT_EQ(g.m_client->TakeLog(), (Strings{"Begin " + s, "QueryPartitionState " + s}));
    EXPECT_THAT(g.m_listener.Lines("OperationStarted"), Contains("OperationStarted " + s + " 4 Found Strings in cache..."));
    EXPECT_EQ(FilesIn(out), Strings{"Strings.usmp"});
    // The place comes from the requested location, not from the bank and location stored in the
    // cached container.
    EXPECT_EQ(ReadStoredPlace(out + wxS("/Strings.usmp")), (SStoredPlace{0, 3}));
    EXPECT_EQ(ReadPayload(out + wxS("/Strings.usmp")), "cached sample data");
    EXPECT_THAT(g.m_listener.Lines("OperationDone"),
                Contains(HasSubstr("Upload completed successfully. [" + out.ToStdString() + "/Strings.usmp]")));
}

TEST_F(CachedUploads, ACancelAtHalfWayLeavesNothing)
{
    // Must be set before the upload starts. Only operation 3 at exactly 50 percent is cancelled;
    // other progress reports get a continue, so the copy is under way when it stops.
    g.m_listener.m_answer = [](int, int operation, const Orsk::FileManager::SQueueProgress& progress) {
        return operation == 3 && progress.stepPercent == 50 ? Orsk::Progress::PROGRESS_CANCEL : Orsk::Progress::PROGRESS_CONTINUE;
    };
    ASSERT_EQ(g.Manager().Upload({At()}, ICommand::BANK_FOLDER_NONE, out), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(g.m_client->Complete());
    ASSERT_TRUE(AwaitCopy());
    EXPECT_EQ(FilesIn(out), Strings{});
    EXPECT_THAT(g.m_listener.Lines("OperationDone"),
                Contains("OperationDone 3 1 " + std::to_string(sampLib) + "/0/3 Upload cancelled."));
    EXPECT_THAT(g.m_listener.Lines("StateChanged"), testing::Not(Contains(HasSubstr("-2 5"))));
}

// Another CRC on the instrument: the file is read over the cable.
TEST_F(CachedUploads, AChangedFileIsReadFromTheInstrument)
{
    CFile* file = nullptr;
    g.Live(sampLib).FindFileByLocation(At(), file);
    // Flipping the lowest bit gives a CRC that differs from the cached one whatever its value. The
    // entry belongs to the live partition, so the manager sees the change.
    file->SetCRC(m_crc ^ 1);
    ASSERT_EQ(g.Manager().Upload({At()}, ICommand::BANK_FOLDER_NONE, out), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(g.m_client->Complete());
    const std::string s = std::to_string(sampLib);
    // An Upload request directly after Begin shows that the cache was passed over; the test ends
    // with that transfer still open.
    EXPECT_EQ(g.m_client->TakeLog(), (Strings{"Begin " + s, "Upload " + s + "/0/3"}));
}

#include <optional>

#include <gtest/gtest.h>

#include "orsk/filemanager/util/transfercheck/filecompare.h"
#include "orsk/filesystem/filesystem.h"
#include "tavik/crc/crc32.h"
#include "tavik/protocol/filetransfer/dependencyblock.h"
#include "tests/orsk/filemanager/util/transfercheck/checksfixture.h"
#include "tests/support/scriptedprompt.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Util;
using Orsk::Prompt::ANSWER_CANCEL;
using Orsk::Prompt::ANSWER_NO;
using Orsk::Prompt::ANSWER_YES;
using Sorvel::Test::CChecksFixture;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::FileManager::CKnownContent;
using Orsk::FileManager::CPartition;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::CScriptedPrompt;

namespace {

constexpr time_t kInstrumentTime = 1700000000;

class FileCompare : public CChecksFixture {
protected:
    // A file in the native partition whose local copy was last changed at the given time.
    CLocalFilePtr Dated(const std::string& name, time_t modified, const std::string& payload = "program data")
    {
        const CLocalFilePtr file = Program(name, payload);
        const wxDateTime time(modified);
        EXPECT_TRUE(Orsk::FileSystem::SetFileTimes(file->GetFullPath(), time, time, time));
        return file;
    }

    // Puts a file on the instrument that the instrument describes as the local one is (kind,
    // version and size, changed by the deltas), under that CRC and time.
    void Twin(int partition, int location, const CLocalFilePtr& file, int32_t crc,
              const wxDateTime& time = wxDateTime(kInstrumentTime), int32_t sizeDelta = 0, int32_t versionDelta = 0)
    {
        const Orsk::FileStream::CMetaData& meta = *file->GetMetaData();
        const Orsk::Protocol::FileTransfer::CFile record(SFileLocation(partition, 0, location), file->GetName(), crc,
                                                         meta.GetSize() + sizeDelta, meta.GetType(), time,
                                                         meta.GetVersion() + versionDelta, 0, 1, 0);
        ASSERT_EQ(m_command.GetPartition(partition)->AddFile(record), 0);
    }

    void SetFlags(int partition, std::initializer_list<std::pair<SPartitionInfo::EFlag, bool>> flags)
    {
        SPartitionInfo info = m_command.GetPartition(partition)->GetInfo();
        for (const auto& [flag, on] : flags)
            info.flags[flag] = on;
        m_command.GetPartition(partition)->SetInfo(info);
    }

    SCmpFileRes Compare(int partition, const CLocalFilePtr& file, int expectedCode = 0)
    {
        SCmpFileRes result;
        EXPECT_EQ(CmpFile(*m_command.GetPartition(partition), file, &result), expectedCode);
        return result;
    }
};

} // namespace

TEST_F(FileCompare, ProgramsAreComparedByNameAndCrc)
{
    const CLocalFilePtr same = Program("Jazz");
    const CLocalFilePtr changed = Program("Rock", "other data");
    OnInstrument(PROGRAM, 0, 1, "Jazz", CrcOf(same));
    OnInstrument(PROGRAM, 0, 2, "Rock", CrcOf(same));

    EXPECT_EQ(Compare(PROGRAM, same).flags, SCmpFileRes::ON_INSTRUMENT);
    EXPECT_EQ(Compare(PROGRAM, same).location, SFileLocation(PROGRAM, 0, 1));
    EXPECT_EQ(Compare(PROGRAM, changed).flags, SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::CONTENT_DIFFERS);
    EXPECT_EQ(Compare(PROGRAM, Program("jazz")).flags, 0u) << "names differing in case are different files";
    EXPECT_EQ(Compare(PROGRAM, Program("Blues")).flags, 0u);
}

// A file written to the computer spells the characters a file name cannot hold as "%" and
// two hex digits: it is the instrument's file of the name it spells, so that a bundle or a
// backup of it finds it in place rather than sending a copy the instrument refuses.
TEST_F(FileCompare, AFileIsComparedUnderTheInstrumentNameItsFileNameSpells)
{
    struct SCase {
        const char* local;
        const char* instrument;
    };
    int location = 0;
    for (const SCase c : {SCase{"Str%2FPad", "Str/Pad"}, SCase{"50%25 Mix", "50% Mix"}, SCase{"Pad %231", "Pad #1"},
                          SCase{"%2E.", ".."}}) {
        SCOPED_TRACE(c.local);
        const CLocalFilePtr file = Program(c.local);
        OnInstrument(PROGRAM, 0, ++location, c.instrument, CrcOf(file));
        const SCmpFileRes found = Compare(PROGRAM, file);
        EXPECT_EQ(found.flags, SCmpFileRes::ON_INSTRUMENT);
        EXPECT_EQ(found.location, SFileLocation(PROGRAM, 0, location));
    }
    OnInstrument(PROGRAM, 0, ++location, "Str%2FLead", CrcOf(Program("Str%2FLead")));
    EXPECT_EQ(Compare(PROGRAM, Program("Str%2FLead")).flags, 0u) << "the instrument's name is not the file's";
}

TEST_F(FileCompare, TimesDecideWhereThePartitionComparesThem)
{
    struct SCase {
        const char* what;
        time_t local;
        wxDateTime instrument;
        bool sameCrc;
        bool crcReported;
        uint32_t flags;
    } cases[] = {
        {"two seconds apart, same content", kInstrumentTime + 2, wxDateTime(kInstrumentTime), true, true,
         SCmpFileRes::ON_INSTRUMENT},
        {"two seconds apart, other content", kInstrumentTime + 2, wxDateTime(kInstrumentTime), false, true,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::CONTENT_DIFFERS | SCmpFileRes::LOCAL_NEWER},
        {"older, other content", kInstrumentTime - 60, wxDateTime(kInstrumentTime), false, true,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::CONTENT_DIFFERS | SCmpFileRes::LOCAL_OLDER},
        {"no CRC: the time alone", kInstrumentTime - 60, wxDateTime(kInstrumentTime), true, false,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::LOCAL_OLDER},
        {"within the same second", kInstrumentTime, wxDateTime(kInstrumentTime) + wxTimeSpan::Milliseconds(900), true,
         false, SCmpFileRes::ON_INSTRUMENT},
        // Two instruments' files of one name, kind and size can carry the same second: the
        // checksum says whether the content is the same, else the user's file is skipped as
        // already there while another is.
        {"the same second, other content", kInstrumentTime, wxDateTime(kInstrumentTime), false, true,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::CONTENT_DIFFERS},
        {"the same second, same content", kInstrumentTime, wxDateTime(kInstrumentTime), true, true,
         SCmpFileRes::ON_INSTRUMENT},
        {"an unreadable instrument time", kInstrumentTime, wxDateTime(), false, false,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::LOCAL_NEWER | SCmpFileRes::TIME_UNKNOWN},
    };
    for (const SCase& c : cases) {
        m_command.GetPartition(NATIVE)->ClearFiles();
        SPartitionInfo info = m_command.GetPartition(NATIVE)->GetInfo();
        info.flags[SPartitionInfo::FLAG_CRC_VALID] = c.crcReported;
        m_command.GetPartition(NATIVE)->SetInfo(info);
        const CLocalFilePtr file = Dated("Jazz", c.local);
        Twin(NATIVE, 0, file, c.sameCrc ? CrcOf(file) : CrcOf(file) + 1, c.instrument);
        EXPECT_EQ(Compare(NATIVE, file).flags, c.flags) << c.what;
    }
}

// Where no checksum or compared time vouches for a file of that name, what else the
// instrument reports of it decides: another kind, version or size is other content, and a
// file that agrees in all of them stays unverified rather than taken for the same.
TEST_F(FileCompare, WithoutAChecksumWhatTheInstrumentReportsDecides)
{
    struct SCase {
        const char* what;
        bool crcReported;
        bool timeCompare;
        bool sameCrc;
        int32_t sizeDelta;
        int32_t versionDelta;
        time_t local;  // the local file's time; the instrument's is kInstrumentTime
        uint32_t flags;
    } cases[] = {
        {"no CRC, no times, all agree", false, false, true, 0, 0, kInstrumentTime + 60,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::UNVERIFIED},
        {"no CRC, no times, other size", false, false, true, 7, 0, kInstrumentTime + 60,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::CONTENT_DIFFERS},
        {"no CRC, no times, other version", false, false, true, 0, 1, kInstrumentTime + 60,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::CONTENT_DIFFERS},
        {"no CRC, times agree", false, true, true, 0, 0, kInstrumentTime, SCmpFileRes::ON_INSTRUMENT},
        {"no CRC, times agree, other size", false, true, true, 7, 0, kInstrumentTime,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::CONTENT_DIFFERS},
        {"no CRC, newer, other size: the content is what differs", false, true, true, 7, 0, kInstrumentTime + 60,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::CONTENT_DIFFERS | SCmpFileRes::LOCAL_NEWER},
        {"CRC reported, no times, same CRC", true, false, true, 0, 0, kInstrumentTime + 60,
         SCmpFileRes::ON_INSTRUMENT},
        {"CRC reported, no times, other CRC", true, false, false, 0, 0, kInstrumentTime + 60,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::CONTENT_DIFFERS},
    };
    for (const SCase& c : cases) {
        m_command.GetPartition(SAMPLES)->ClearFiles();
        SetFlags(SAMPLES, {{SPartitionInfo::FLAG_CRC_VALID, c.crcReported}, {SPartitionInfo::FLAG_TIME_COMPARE, c.timeCompare}});
        const CLocalFilePtr file = Dated("Strings", c.local, "sample data");
        Twin(SAMPLES, 0, file, c.sameCrc ? CrcOf(file) : CrcOf(file) + 1, wxDateTime(kInstrumentTime), c.sizeDelta,
             c.versionDelta);
        EXPECT_EQ(Compare(SAMPLES, file).flags, c.flags) << c.what;
    }

    // An unverified file is not replaced unasked: the decision stays with the caller.
    m_command.GetPartition(SAMPLES)->ClearFiles();
    SetFlags(SAMPLES, {{SPartitionInfo::FLAG_CRC_VALID, false}, {SPartitionInfo::FLAG_TIME_COMPARE, false}});
    const CLocalFilePtr file = Dated("Strings", kInstrumentTime, "sample data");
    Twin(SAMPLES, 0, file, -1);
    CScriptedPrompt prompt;
    SReplaceRes decision;
    EXPECT_EQ(CheckReplace(*m_command.GetPartition(SAMPLES), file, "Download", ICommand::REPLACE_ASK, &decision, prompt),
              ICommand::RESULT_SUCCESS);
    EXPECT_EQ(decision.decision, SReplaceRes::SKIP);
    EXPECT_EQ(decision.compare, SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::UNVERIFIED);
    EXPECT_TRUE(prompt.GetMessages().empty());
}

TEST_F(FileCompare, WithDuplicateNamesOnlyTheSameContentMatches)
{
    SPartitionInfo info = m_command.GetPartition(SAMPLES)->GetInfo();
    info.flags[SPartitionInfo::FLAG_DUPLICATE_NAMES] = 1;
    info.flags[SPartitionInfo::FLAG_TIME_COMPARE] = 0;
    info.flags[SPartitionInfo::FLAG_LOCATION_COUNTED] = 1;
    m_command.GetPartition(SAMPLES)->SetInfo(info);
    const CLocalFilePtr file = Program("Strings");
    OnInstrument(SAMPLES, 0, 0, "Strings", CrcOf(file) + 1);
    OnInstrument(SAMPLES, 0, 5, "Strings", CrcOf(file));
    EXPECT_EQ(Compare(SAMPLES, file).location, SFileLocation(SAMPLES, 0, 5));

    // Without the CRC up front nothing matches: every file goes as a new one.
    info.flags[SPartitionInfo::FLAG_LOCATION_COUNTED] = 0;
    m_command.GetPartition(SAMPLES)->SetInfo(info);
    EXPECT_EQ(Compare(SAMPLES, file).flags, 0u);
}

// A download asking per changed file does not take a file of the local file's name, kind
// and size for it where the instrument reports no checksum that could tell: it asks. Where
// names are unique, Yes replaces the instrument's file; where they repeat, the file is found
// by name, kind and size and Yes sends it as one more of that name. No leaves it out.
TEST_F(FileCompare, ADownloadAsksAboutAFileTheInstrumentCannotVouchFor)
{
    struct SCase {
        const char* what;
        bool repeats;      // the partition keeps several files of one name
        bool crcReported;
        int32_t sizeDelta;  // of the instrument's file
        ICommand::EReplace policy;
        std::optional<Orsk::Prompt::EAnswer> answer;  // none: no question
        const char* question;                         // what the question ends with
        bool downloaded;
    } cases[] = {
        {"unique names, Yes", false, false, 0, ICommand::REPLACE_ASK, ANSWER_YES, "Do you want to replace this file?",
         true},
        {"unique names, No", false, false, 0, ICommand::REPLACE_ASK, ANSWER_NO, "Do you want to replace this file?",
         false},
        {"unique names, other size: changed, as before", false, false, 7, ICommand::REPLACE_ASK, ANSWER_YES,
         "but its content differs.\n\nDo you want to replace this file?", true},
        {"unique names, unasked policy: sent in its place, a name and a size do not make it the file", false,
         false, 0, ICommand::REPLACE_CHANGED, std::nullopt, "", true},
        {"repeated names, Yes", true, false, 0, ICommand::REPLACE_ASK, ANSWER_YES,
         "Do you want to download this file as another sample of that name?", true},
        {"repeated names, No", true, false, 0, ICommand::REPLACE_ASK, ANSWER_NO,
         "Do you want to download this file as another sample of that name?", false},
        {"repeated names, other size: another file", true, false, 7, ICommand::REPLACE_ASK,
         std::nullopt, "", true},
        {"repeated names, checksums reported: another file", true, true, 0, ICommand::REPLACE_ASK,
         std::nullopt, "", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_command.GetPartition(SAMPLES)->ClearFiles();
        SetFlags(SAMPLES, {{SPartitionInfo::FLAG_CRC_VALID, c.crcReported},
                           {SPartitionInfo::FLAG_TIME_COMPARE, false},
                           {SPartitionInfo::FLAG_DUPLICATE_NAMES, c.repeats}});
        const CLocalFilePtr file = Dated("Strings", kInstrumentTime + 60, "sample data");
        Twin(SAMPLES, 3, file, c.crcReported ? CrcOf(file) + 1 : -1, wxDateTime(kInstrumentTime), c.sizeDelta);
        CScriptedPrompt prompt;
        if (c.answer)
            prompt.ExpectMessage("Download", *c.answer);
        CLocalFileCollection download, changed;
        SCmpRes summary;
        EXPECT_EQ(CmpFiles(*m_command.GetPartition(SAMPLES), Files({file}), download, changed, c.policy, &summary,
                           prompt),
                  c.downloaded ? ICommand::RESULT_SUCCESS : ICommand::RESULT_UP_TO_DATE);
        EXPECT_EQ(download.Size(), c.downloaded ? 1u : 0u);
        EXPECT_TRUE(prompt.IsDone());
        EXPECT_EQ(summary.asked, c.answer.has_value());
        if (c.answer && !prompt.GetMessages().empty()) {
            EXPECT_TRUE(prompt.GetMessages().back().text.EndsWith(c.question)) << prompt.GetMessages().back().text;
        }
    }
}

// Where names repeat and no checksum tells files apart, each file of the instrument answers
// for one file of the download: two files of one name, kind and size against one such file
// on the instrument give one question, and the other goes as a new file.
TEST_F(FileCompare, EachUnvouchedFileOfTheInstrumentAnswersForOneLocalFile)
{
    SetFlags(SAMPLES, {{SPartitionInfo::FLAG_CRC_VALID, false},
                       {SPartitionInfo::FLAG_TIME_COMPARE, false},
                       {SPartitionInfo::FLAG_DUPLICATE_NAMES, true}});
    const CLocalFilePtr first = Dated("Strings", kInstrumentTime, "sample one");
    const CLocalFilePtr second = Dated("Strings#1", kInstrumentTime, "sample two");
    Twin(SAMPLES, 3, first, -1);
    CScriptedPrompt prompt;
    prompt.ExpectMessage("Download", ANSWER_NO);
    CLocalFileCollection download, changed;
    SCmpRes summary;
    EXPECT_EQ(CmpFiles(*m_command.GetPartition(SAMPLES), Files({first, second}), download, changed,
                       ICommand::REPLACE_ASK, &summary, prompt),
              ICommand::RESULT_SUCCESS);
    ASSERT_EQ(download.Size(), 1u);
    EXPECT_EQ(download.At(0)->GetName(), "Strings#1");
    EXPECT_EQ(prompt.GetMessages().size(), 1u);
    EXPECT_TRUE(prompt.IsDone());
}

// Where names repeat and no checksum tells files apart, a file of the local file's name,
// kind and size that the download would write the local file in place of (the first place
// from the start holding one, past files of other names, before any free place) is asked
// about as a file to replace; one elsewhere, as before, as a file to send beside. The start
// is the target's bank with the location the local file records.
TEST_F(FileCompare, AFileWhereTheDownloadWritesTheLocalFileIsAskedAboutAsAFileToReplace)
{
    struct SCase {
        const char* what;
        int held;   // the location in bank 0 of the instrument's file
        int other;  // the location in bank 0 of a file of another name; -1 none
        SFileLocation target;
        Orsk::Prompt::EAnswer answer;
        bool replace;  // the question is whether to replace the file, not to send another
        bool downloaded;
    } cases[] = {
        {"at its place, Yes", 3, -1, {SAMPLES, 0, -1}, ANSWER_YES, true, true},
        {"at its place, No", 3, -1, {SAMPLES, 0, -1}, ANSWER_NO, true, false},
        {"past a file of another name at its place", 4, 3, {SAMPLES, 0, -1}, ANSWER_YES, true, true},
        {"at the location the target names", 5, -1, {SAMPLES, 0, 5}, ANSWER_YES, true, true},
        {"past a free place", 5, -1, {SAMPLES, 0, -1}, ANSWER_YES, false, true},
        {"in another bank than the target's", 3, -1, {SAMPLES, 1, -1}, ANSWER_YES, false, true},
    };
    SetFlags(SAMPLES, {{SPartitionInfo::FLAG_CRC_VALID, false},
                       {SPartitionInfo::FLAG_TIME_COMPARE, false},
                       {SPartitionInfo::FLAG_DUPLICATE_NAMES, true}});
    SPartitionInfo info = m_command.GetPartition(SAMPLES)->GetInfo();
    info.bankCount = 2;
    info.banks[0].size = info.banks[1].size = 16;
    m_command.GetPartition(SAMPLES)->SetInfo(info);
    const CLocalFilePtr file = Container("Strings", "ul5p", {"ul5p", 0, 3, 100, "sample data"});
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_command.GetPartition(SAMPLES)->ClearFiles();
        Twin(SAMPLES, c.held, file, -1);
        if (c.other >= 0)
            OnInstrument(SAMPLES, 0, c.other, "Other", -1);
        CScriptedPrompt prompt;
        prompt.ExpectMessage("Download", c.answer);
        CLocalFileCollection download, changed;
        SCmpRes summary;
        EXPECT_EQ(CmpFiles(*m_command.GetPartition(SAMPLES), Files({file}), download, changed, ICommand::REPLACE_ASK,
                           &summary, prompt, nullptr, c.target),
                  c.downloaded ? ICommand::RESULT_SUCCESS : ICommand::RESULT_UP_TO_DATE);
        EXPECT_EQ(download.Size(), c.downloaded ? 1u : 0u);
        EXPECT_TRUE(prompt.IsDone());
        ASSERT_FALSE(prompt.GetMessages().empty());
        const wxString question = c.replace ? "Do you want to replace this file?"
                                            : "Do you want to download this file as another sample of that name?";
        EXPECT_TRUE(prompt.GetMessages().back().text.EndsWith(question)) << prompt.GetMessages().back().text;
    }
}

// Where the instrument reports no checksum, the bytes this program sent to a place decide
// whether the local file is the one there; a name, kind and size alone never do. A record
// answers only while the place holds the file as it was listed after the transfer.
TEST_F(FileCompare, WhatThisProgramSentDecidesWhereTheInstrumentReportsNoChecksum)
{
    enum ESent { NOTHING, THESE_BYTES, OTHER_BYTES, THESE_BYTES_RELINKED, THESE_BYTES_BEFORE_A_CHANGE };
    struct SCase {
        const char* what;
        bool repeats;  // the partition repeats names
        ESent sent;
        uint32_t flags;
        bool downloaded;  // by a comparison that does not ask
    } cases[] = {
        {"nothing known: only the name and size agree", false, NOTHING,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::UNVERIFIED, true},
        {"the bytes sent are the local file's", false, THESE_BYTES, SCmpFileRes::ON_INSTRUMENT, false},
        {"the bytes sent were another file's", false, OTHER_BYTES,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::CONTENT_DIFFERS, true},
        {"the local file's bytes, relinked since", false, THESE_BYTES_RELINKED,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::CONTENT_DIFFERS | SCmpFileRes::RELINKED, true},
        {"saved again on the instrument since", false, THESE_BYTES_BEFORE_A_CHANGE,
         SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::UNVERIFIED, true},
        {"repeated names, nothing known", true, NOTHING, 0, true},
        {"repeated names, the bytes sent are the local file's", true, THESE_BYTES, SCmpFileRes::ON_INSTRUMENT, false},
        {"repeated names, the bytes sent were another file's", true, OTHER_BYTES, 0, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPartition& live = *m_command.GetPartition(SAMPLES);
        live.ClearFiles();
        live.GetSync().GetKnownContent().Clear();
        SetFlags(SAMPLES, {{SPartitionInfo::FLAG_CRC_VALID, false},
                           {SPartitionInfo::FLAG_TIME_COMPARE, false},
                           {SPartitionInfo::FLAG_DUPLICATE_NAMES, c.repeats}});
        const CLocalFilePtr file = Dated("Strings", kInstrumentTime, "sample data");
        const CLocalFilePtr other = Dated("Other", kInstrumentTime, "sample DATA");
        Twin(SAMPLES, 3, file, -1);
        CFile* held = nullptr;
        ASSERT_EQ(live.FindFileByLocation({SAMPLES, 0, 3}, held), CPartition::PARTITION_DONE);
        CKnownContent::SContent sent;
        sent.crc = CrcOf(c.sent == OTHER_BYTES ? other : file);
        if (c.sent == THESE_BYTES_RELINKED)
            sent.relinkedTo.emplace();
        if (c.sent != NOTHING)
            live.GetSync().GetKnownContent().Record(*held, sent);
        if (c.sent == THESE_BYTES_BEFORE_A_CHANGE)
            held->SetTime(wxDateTime(kInstrumentTime + 5));
        EXPECT_EQ(Compare(SAMPLES, file).flags, c.flags);

        CScriptedPrompt prompt;
        CLocalFileCollection download, changed;
        SCmpRes summary;
        CmpFiles(live, Files({file}), download, changed, ICommand::REPLACE_CHANGED, &summary, prompt);
        EXPECT_EQ(download.Size(), c.downloaded ? 1u : 0u) << "a name and a size do not make two files the same";
    }
}

// A record follows its file where this program moves or renames it, and goes with a delete.
TEST_F(FileCompare, WhatThisProgramSentFollowsItsFile)
{
    CPartition& live = *m_command.GetPartition(SAMPLES);
    SetFlags(SAMPLES, {{SPartitionInfo::FLAG_CRC_VALID, false}, {SPartitionInfo::FLAG_TIME_COMPARE, false}});
    const CLocalFilePtr file = Dated("Strings", kInstrumentTime, "sample data");
    Twin(SAMPLES, 3, file, -1);
    CFile* held = nullptr;
    ASSERT_EQ(live.FindFileByLocation({SAMPLES, 0, 3}, held), CPartition::PARTITION_DONE);
    live.GetSync().GetKnownContent().Record(*held, {CrcOf(file), file->GetFullPath(), std::nullopt});

    ASSERT_EQ(live.MoveFile({SAMPLES, 0, 3}, {SAMPLES, 0, 7}), CPartition::PARTITION_DONE);
    EXPECT_EQ(Compare(SAMPLES, file).flags, SCmpFileRes::ON_INSTRUMENT) << "moved";
    ASSERT_EQ(live.Rename({SAMPLES, 0, 7}, "Strings 2"), CPartition::PARTITION_DONE);
    ASSERT_EQ(live.Rename({SAMPLES, 0, 7}, "Strings"), CPartition::PARTITION_DONE);
    EXPECT_EQ(Compare(SAMPLES, file).flags, SCmpFileRes::ON_INSTRUMENT) << "renamed";
    ASSERT_EQ(live.RemoveFileUsage({SAMPLES, 0, 7}, 1), CPartition::PARTITION_DONE);
    Twin(SAMPLES, 7, file, -1);
    EXPECT_EQ(Compare(SAMPLES, file).flags, SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::UNVERIFIED)
        << "another file of that description where the deleted one was";
}

TEST_F(FileCompare, FilesThatCannotBeReadAreReported)
{
    EXPECT_EQ(Compare(PROGRAM, CLocalFile::Create(m_folder.Path("gone.ul5p")), 1).error, "Local file does not exist");

    // A container whose header is of a version this program does not read.
    std::string newer = Sorvel::Test::ReadFile(Program("Whole")->GetFullPath());
    newer[4] = newer[5] = newer[6] = 0;
    newer[7] = 9;
    m_folder.Write("Broken.ul5p", newer);
    OnInstrument(PROGRAM, 0, 0, "Broken", 5);
    const SCmpFileRes broken = Compare(PROGRAM, CLocalFile::Create(m_folder.Path("Broken.ul5p")), 2);
    EXPECT_TRUE(broken.error.StartsWith("Unable to open file Broken.ul5p")) << broken.error;

    CScriptedPrompt prompt;
    SReplaceRes decision;
    EXPECT_EQ(CheckReplace(*m_command.GetPartition(PROGRAM), CLocalFile::Create(m_folder.Path("Broken.ul5p")),
                           "Download", ICommand::REPLACE_ASK, &decision, prompt),
              ICommand::RESULT_LOCAL_FILE_ERROR);
    EXPECT_EQ(CheckReplace(*m_command.GetPartition(PROGRAM), CLocalFile::Create(m_folder.Path("gone.ul5p")),
                           "Download", ICommand::REPLACE_ASK, &decision, prompt),
              ICommand::RESULT_SUCCESS);
    // A missing file replaces nothing: no delete can be planned at a place it has none of.
    EXPECT_EQ(decision.decision, SReplaceRes::DOWNLOAD);
    EXPECT_EQ(decision.location, SFileLocation(-1, -1, -1));
    EXPECT_EQ(decision.text, "Local file does not exist");
}

TEST_F(FileCompare, ChangedFilesAreReplacedOnlyWhenTheUserAgrees)
{
    const CLocalFilePtr changed = Program("Rock", "other data");
    OnInstrument(PROGRAM, 0, 2, "Rock", CrcOf(changed) + 1);
    struct SCase {
        ICommand::EReplace policy;
        Orsk::Prompt::EAnswer answer;  // ANSWER_OK: no question
        ICommand::EResult result;
        uint32_t decision;
    } cases[] = {
        {ICommand::REPLACE_CHANGED, Orsk::Prompt::ANSWER_OK, ICommand::RESULT_SUCCESS, SReplaceRes::DOWNLOAD_REPLACING},
        {ICommand::REPLACE_ASK, ANSWER_YES, ICommand::RESULT_SUCCESS, SReplaceRes::DOWNLOAD_REPLACING},
        {ICommand::REPLACE_ASK, ANSWER_NO, ICommand::RESULT_UP_TO_DATE, SReplaceRes::SKIP},
        {ICommand::REPLACE_ASK, ANSWER_CANCEL, ICommand::RESULT_CANCELLED, SReplaceRes::SKIP},
    };
    for (const SCase& c : cases) {
        CScriptedPrompt prompt;
        if (c.answer != Orsk::Prompt::ANSWER_OK)
            prompt.ExpectMessage("Bank Download", c.answer);
        SReplaceRes decision;
        EXPECT_EQ(CheckReplace(*m_command.GetPartition(PROGRAM), changed, "Bank Download", c.policy, &decision, prompt),
                  c.result);
        EXPECT_EQ(decision.decision, c.decision);
        EXPECT_EQ(decision.asked, c.answer != Orsk::Prompt::ANSWER_OK);
        if (!prompt.GetMessages().empty()) {
            EXPECT_EQ(prompt.GetMessages()[0].text, "The program Rock does already exist in the instrument, but its "
                                                    "content differs.\n\nDo you want to replace this file?");
            EXPECT_TRUE(prompt.GetMessages()[0].noDefault) << "Enter keeps the instrument's file";
        }
    }
}

TEST_F(FileCompare, AnOlderFileIsNamedAsOlderInTheQuestion)
{
    const CLocalFilePtr file = Dated("Jazz", kInstrumentTime - 60);
    Twin(NATIVE, 0, file, CrcOf(file));
    CScriptedPrompt prompt;
    prompt.ExpectMessage("Download", ANSWER_YES);
    SReplaceRes decision;
    ASSERT_EQ(CheckReplace(*m_command.GetPartition(NATIVE), file, "Download", ICommand::REPLACE_ASK, &decision, prompt),
              ICommand::RESULT_SUCCESS);
    EXPECT_EQ(prompt.GetMessages().at(0).text,
              "The file Jazz does already exist in instrument. The file you are downloading is older than the one "
              "in the instrument.\n\nDo you want to replace this file?");
    EXPECT_TRUE(prompt.GetMessages().at(0).noDefault);
}

// Where the instrument does not know when its file was saved, the question does not call the
// file being downloaded newer: which of the two is newer is not known.
TEST_F(FileCompare, AFileOfUnknownTimeIsNotCalledNewerInTheQuestion)
{
    SPartitionInfo info = m_command.GetPartition(NATIVE)->GetInfo();
    info.flags[SPartitionInfo::FLAG_CRC_VALID] = false;
    m_command.GetPartition(NATIVE)->SetInfo(info);
    const CLocalFilePtr file = Dated("Jazz", kInstrumentTime);
    Twin(NATIVE, 0, file, CrcOf(file), wxDateTime());
    CScriptedPrompt prompt;
    prompt.ExpectMessage("Download", ANSWER_NO);
    SReplaceRes decision;
    ASSERT_EQ(CheckReplace(*m_command.GetPartition(NATIVE), file, "Download", ICommand::REPLACE_ASK, &decision, prompt),
              ICommand::RESULT_UP_TO_DATE);
    EXPECT_EQ(prompt.GetMessages().at(0).text,
              "The file Jazz does already exist in instrument. It is not known which of the two is newer, and their "
              "content may differ.\n\nDo you want to replace this file?");
    EXPECT_EQ(decision.decision, SReplaceRes::SKIP);
}

TEST_F(FileCompare, ACollectionIsSortedIntoDownloadsAndSkippedFiles)
{
    const CLocalFilePtr jazz = Program("Jazz");
    const CLocalFilePtr rock = Program("Rock");
    const CLocalFilePtr blues = Program("Blues", "new");
    OnInstrument(PROGRAM, 0, 0, "Jazz", CrcOf(jazz));
    OnInstrument(PROGRAM, 0, 1, "Rock", CrcOf(rock));

    CScriptedPrompt prompt;
    CLocalFileCollection download, changed;
    SCmpRes summary;
    EXPECT_EQ(CmpFiles(*m_command.GetPartition(PROGRAM), Files({jazz, rock, blues}), download, changed,
                       ICommand::REPLACE_ASK, &summary, prompt),
              ICommand::RESULT_SUCCESS);
    ASSERT_EQ(download.Size(), 1u);
    EXPECT_EQ(download.At(0)->GetName(), "Blues");
    EXPECT_EQ(changed.Size(), 0u);
    EXPECT_FALSE(summary.asked);
    EXPECT_EQ(summary.message, "2 programs already exist in instrument and will not be downloaded.");
}

// The instrument rewrites the block at the end of a program's data that names its sounds
// when it relinks the program: such a program is the local one but for that block, and is
// marked so; its own list is what the local block names. Other content, a partition without
// dependency lists, a list the instrument has not reported, or a local file without a block
// leaves it changed content.
TEST_F(FileCompare, AProgramTheInstrumentRelinkedIsTheLocalOneButForItsDependencies)
{
    using Tavik::Protocol::FileTransfer::SDepSpec;
    using Tavik::Protocol::FileTransfer::WithDependencies;
    const std::vector<uint8_t> own{'p', 'r', 'o', 'g', 'r', 'a', 'm'};
    const std::vector<SDepSpec> before{SDepSpec(SAMPLES, 0, 1), SDepSpec(SAMPLES, 0, 2)};
    const std::vector<SDepSpec> after{SDepSpec(SAMPLES, 0, 1), SDepSpec(SAMPLES, 3, 7)};
    const auto payload = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    const auto crcOf = [](const std::vector<uint8_t>& bytes) {
        Tavik::CRC::CCRC32X crc;
        crc.Update(bytes.data(), bytes.size());
        return static_cast<int32_t>(crc.GetValue());
    };
    struct SCase {
        const char* what;
        std::string local;
        std::vector<uint8_t> held;  // what the instrument holds
        bool dependencyPartition;
        int32_t status;
        bool relinked;
    };
    const std::vector<uint8_t> otherBytes = WithDependencies({'o', 't', 'h', 'e', 'r'}, after);
    const SCase cases[] = {
        {"relinked", payload(WithDependencies(own, before)), WithDependencies(own, after), true,
         CFile::DEPENDENCIES_VALID, true},
        {"other content", payload(WithDependencies(own, before)), otherBytes, true, CFile::DEPENDENCIES_VALID, false},
        {"no dependency lists", payload(WithDependencies(own, before)), WithDependencies(own, after), false,
         CFile::DEPENDENCIES_VALID, false},
        {"list not reported", payload(WithDependencies(own, before)), WithDependencies(own, after), true,
         CFile::DEPENDENCIES_NOT_FETCHED, false},
        {"no block", payload(own), WithDependencies(own, after), true, CFile::DEPENDENCIES_VALID, false},
    };
    int location = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetFlags(PROGRAM, {{SPartitionInfo::FLAG_DEPENDENCIES, c.dependencyPartition}});
        const std::string name = "Relinked " + std::to_string(location);
        const CLocalFilePtr local = Program(name, c.local);
        OnInstrument(PROGRAM, 0, location, name, crcOf(c.held));
        CFile* found = nullptr;
        ASSERT_EQ(m_command.GetPartition(PROGRAM)->FindFileByName(name, found, false), CPartition::PARTITION_DONE);
        found->SetDependencies(after);
        found->SetDependencyStatus(c.status);
        ++location;

        const SCmpFileRes compared = Compare(PROGRAM, local);
        EXPECT_EQ(compared.flags, SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::CONTENT_DIFFERS |
                                      (c.relinked ? uint32_t(SCmpFileRes::RELINKED) : 0u));
        const auto listed = RelinkedFrom(*m_command.GetPartition(PROGRAM), *found, local);
        ASSERT_EQ(listed.has_value(), c.relinked);
        if (listed) {
            ASSERT_EQ(listed->size(), before.size());
            EXPECT_EQ((*listed)[1].bank, 0);
            EXPECT_EQ((*listed)[1].location, 2) << "the local file's own place, not the instrument's";
        }
    }
}

TEST_F(FileCompare, ADeclinedFileLeavesNothingToDownload)
{
    const CLocalFilePtr rock = Program("Rock", "other data");
    OnInstrument(PROGRAM, 0, 1, "Rock", CrcOf(rock) + 1);
    CScriptedPrompt prompt;
    prompt.ExpectMessage("Download", ANSWER_NO);
    CLocalFileCollection download, changed;
    SCmpRes summary;
    EXPECT_EQ(CmpFiles(*m_command.GetPartition(PROGRAM), Files({rock}), download, changed, ICommand::REPLACE_ASK,
                       &summary, prompt),
              ICommand::RESULT_UP_TO_DATE);
    EXPECT_TRUE(summary.asked);
    EXPECT_EQ(changed.Size(), 1u);
    EXPECT_EQ(summary.message, "The program \"Rock\" will not be downloaded: you chose to keep the instrument's "
                               "program of that name.");
}

TEST_F(FileCompare, AStrategyThatRefusesEveryMatchDownloadsEverything)
{
    class CRefuseAll : public ICmpFilesEx {
    public:
        bool Accept(const SFileLocation&) override { return false; }
    } refuse;
    const CLocalFilePtr jazz = Program("Jazz");
    const CLocalFilePtr rock = Program("Rock", "other data");
    OnInstrument(PROGRAM, 0, 0, "Jazz", CrcOf(jazz));
    OnInstrument(PROGRAM, 0, 1, "Rock", CrcOf(rock) + 1);
    CScriptedPrompt prompt;
    CLocalFileCollection download, changed;
    SCmpRes summary;
    EXPECT_EQ(refuse.Compare(*m_command.GetPartition(PROGRAM), Files({jazz, rock}), download, changed,
                             ICommand::REPLACE_CHANGED, &summary, prompt),
              ICommand::RESULT_SUCCESS);
    EXPECT_EQ(download.Size(), 2u);
    EXPECT_EQ(changed.Size(), 0u);
    EXPECT_EQ(summary.message, "");
}

TEST_F(FileCompare, CancelStopsTheComparisonKeepingWhatWasSorted)
{
    const CLocalFilePtr blues = Program("Blues", "new");
    const CLocalFilePtr rock = Program("Rock", "other data");
    OnInstrument(PROGRAM, 0, 1, "Rock", CrcOf(rock) + 1);
    CScriptedPrompt prompt;
    prompt.ExpectMessage("Download", ANSWER_CANCEL);
    CLocalFileCollection download, changed;
    SCmpRes summary;
    EXPECT_EQ(CmpFiles(*m_command.GetPartition(PROGRAM), Files({blues, rock}), download, changed,
                       ICommand::REPLACE_ASK, &summary, prompt),
              ICommand::RESULT_CANCELLED);
    EXPECT_EQ(download.Size(), 1u);
    EXPECT_EQ(summary.message, "");
}

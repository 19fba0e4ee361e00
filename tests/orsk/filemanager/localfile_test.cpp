/*
 * Exercises a local file object through its counted handles, from an unopened path to removal. A
 * scratch folder receives small containers built in memory, and each test then drives the object
 * through metadata, stream, verification or deletion. Two things are watched throughout: the
 * status and message the object keeps after each open, and the number of descriptors the process
 * holds, which shows when the OS file is really open. The last tests cover the handles themselves,
 * including the shared empty file and use from several threads.
 */
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/result.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/product/webaddress.h"
#include "orsk/stream/iinput.h"
#include "tests/orsk/filestream/containerfiles.h"

using namespace Sorvel::Test;
using Orsk::FileManager::CLocalFile;
using Orsk::FileManager::CLocalFilePtr;
using Orsk::FileStream::CMetaData;
using Orsk::FileStream::STypeCode;

namespace {

// The files the process holds open; a local file holds none between uses.
size_t OpenFiles()
{
    // The iterator's own descriptor on the folder is counted as well. It is there in every call,
    // so only the difference between two counts means anything.
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class LocalFile : public testing::Test {
protected:
    wxString Write(const wxString& name, const Bytes& bytes)
    {
        const wxString path = m_folder.Path(name);
        WriteBytes(path, bytes);
        return path;
    }

    // An MBIN container of header version 0 (CRC-16 trailer, no stored CRC-32).
    wxString WriteProgram(const wxString& name = wxS("Grand.upro"))
    {
        return Write(name, MakeMBIN(Fields(), m_payload));
    }

    static SMBINFields Fields()
    {
        SMBINFields fields;
        fields.type = "upro";
        return fields;
    }

    // The buffer is sized for the request and then cut to what the stream says it delivered, so a
    // read past the end yields a shorter result rather than trailing zeros.
    Bytes ReadAll(Orsk::Stream::IInput& stream, size_t n)
    {
        Bytes bytes(n);
        stream.Read(bytes.data(), n);
        bytes.resize(stream.LastRead());
        return bytes;
    }

    CContainerFolder m_folder;
    // Long enough to stop a read in the middle, at 1000 bytes, and short enough for a request of
    // 5000 to run into the end.
    Bytes m_payload = Pattern(3000);
};

} // namespace

// Creating the object does not touch the disk: the path need not exist, and the status is FS_ERROR
// simply because no open has succeeded yet. The message ends in "No error" since nothing has
// failed either.
TEST_F(LocalFile, StartsUnopened)
{
    const CLocalFilePtr file = CLocalFile::Create(m_folder.Path("none.upro"));
    EXPECT_EQ(file->GetStatus(), Orsk::FileStream::FS_ERROR);
    EXPECT_FALSE(file->IsVerified());
    EXPECT_EQ(file->GetErrorMessage(), wxS("Unable to open file none.upro: No error"));
    EXPECT_EQ(file->GetFullPath(), m_folder.Path("none.upro"));
}

TEST_F(LocalFile, MetadataIsReadOnceAndTheFileClosedAgain)
{
    const CLocalFilePtr file = CLocalFile::Create(WriteProgram());
    const size_t before = OpenFiles();

    // Preset to a value that is not success, so the check for 0 passes only if the call really
    // wrote a status.
    Orsk::FileStream::EResult status = static_cast<Orsk::FileStream::EResult>(-1);
    CMetaData* meta = file->GetMetaData(&status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetType(), STypeCode("upro"));
    // Fields() sets nothing but the type, so bank 2 and location 7 are the defaults of the test
    // container.
    EXPECT_EQ(meta->GetBank(), 2);
    EXPECT_EQ(meta->GetLocation(), 7);
    EXPECT_EQ(meta->GetName(), wxS("Grand"));
    EXPECT_EQ(OpenFiles(), before);
    // Reading the header is not verification; that needs the payload, which is read for the CRC
    // below.
    EXPECT_FALSE(file->IsVerified());

    // The CRC comes on demand through the file, which opens and closes the OS file around it.
    EXPECT_EQ(meta->GetCRC(), static_cast<int32_t>(ZlibCrc32(m_payload)));
    EXPECT_TRUE(file->IsVerified());
    EXPECT_EQ(OpenFiles(), before);
    // The metadata is kept by the file, so a later call hands out the same object.
    EXPECT_EQ(file->GetMetaData(), meta);
}

TEST_F(LocalFile, StreamKeepsItsPlaceAcrossClose)
{
    const CLocalFilePtr file = CLocalFile::Create(WriteProgram());
    Orsk::FileStream::EResult status = static_cast<Orsk::FileStream::EResult>(-1);
    Orsk::Stream::IInput* stream = file->GetStream(&status, true);
    ASSERT_EQ(status, 0);
    ASSERT_NE(stream, nullptr);
    const Bytes head = ReadAll(*stream, 1000);
    EXPECT_EQ(head, Bytes(m_payload.begin(), m_payload.begin() + 1000));

    // Counted while the stream is open, so closing it must lower the count by exactly one.
    const size_t open = OpenFiles();
    EXPECT_EQ(file->CloseStream(), 0);
    EXPECT_EQ(OpenFiles(), open - 1);

    stream = file->GetStream(&status, true);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(stream->Tell(), 1000);
    // After 1000 of 3000 bytes only 2000 are left, so the request for 5000 returns bytes 1000 to
    // 2999 and no more.
    EXPECT_EQ(ReadAll(*stream, 5000), Bytes(m_payload.begin() + 1000, m_payload.end()));
    file->CloseStream();
}

TEST_F(LocalFile, VerificationReopensOnlyOnce)
{
    const CLocalFilePtr file = CLocalFile::Create(WriteProgram());
    file->GetMetaData();
    ASSERT_FALSE(file->IsVerified());

    Orsk::FileStream::EResult status = static_cast<Orsk::FileStream::EResult>(-1);
    // Passing false asks for a verified stream. The metadata read above has not verified the file,
    // so the whole check happens in this call.
    Orsk::Stream::IInput* stream = file->GetStream(&status, false);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(file->IsVerified());
    // Verifying stored the CRC: no hook is left to compute it.
    EXPECT_EQ(file->GetMetaData()->GetCRC(), static_cast<int32_t>(ZlibCrc32(m_payload)));
    ReadAll(*stream, 100);

    // Already verified: the same stream, at the same place.
    EXPECT_EQ(file->GetStream(&status, false), stream);
    EXPECT_EQ(stream->Tell(), 100);
    file->CloseStream();
}

TEST_F(LocalFile, BrokenContainerFailsVerificationWithItsReason)
{
    Bytes broken = MakeMBIN(Fields(), m_payload);
    // Flipping all eight bits changes the byte whatever the pattern put there.
    broken[100] ^= 0xFF;
    const CLocalFilePtr file = CLocalFile::Create(Write(wxS("Broken.upro"), broken));

    Orsk::FileStream::EResult status = static_cast<Orsk::FileStream::EResult>(-1);
    file->GetMetaData(&status);
    EXPECT_EQ(status, 0);  // the header alone is fine

    file->GetStream(&status, false);
    EXPECT_EQ(status, Orsk::FileStream::FS_CHECKSUM_ERROR);
    EXPECT_FALSE(file->IsVerified());
    EXPECT_EQ(file->GetErrorMessage(),
              wxS("Unable to open file Broken.upro: Checksum error (File seems broken)"));
}

TEST_F(LocalFile, LazyCRCOfABrokenContainerFails)
{
    Bytes broken = MakeMBIN(Fields(), m_payload);
    broken[100] ^= 0xFF;
    const CLocalFilePtr file = CLocalFile::Create(Write(wxS("Broken.upro"), broken));
    // The getter has no status of its own to return, and -1 could also be a real CRC. The reason
    // for the failure is therefore left in the file's status.
    EXPECT_EQ(file->GetMetaData()->GetCRC(), -1);
    EXPECT_EQ(file->GetStatus(), Orsk::FileStream::FS_CHECKSUM_ERROR);
    EXPECT_FALSE(file->IsVerified());
}

TEST_F(LocalFile, NewerFormatAsksForAnUpdate)
{
    SMBINFields fields = Fields();
    fields.headerVersion = 2;
    const CLocalFilePtr file = CLocalFile::Create(Write(wxS("Future.upro"), MakeMBIN(fields, m_payload)));
    Orsk::FileStream::EResult status = static_cast<Orsk::FileStream::EResult>(-1);
    file->GetMetaData(&status);
    ASSERT_EQ(status, Orsk::FileStream::FS_UNSUPPORTED_VERSION);
    const wxString message = file->GetErrorMessage();
    // Only the start and the end of the message are compared, which leaves the product name
    // between them open.
    EXPECT_TRUE(message.StartsWith(wxS("Unable to open file Future.upro: Unsupported version\n\n"
                                       "Please make sure that you are running the latest version of ")))
        << message;
    EXPECT_TRUE(message.EndsWith(wxS(", and try again.\n\nSoftware updates are found at ") +
                                 Orsk::Product::GetMakerWebAddress() + wxS(".")))
        << message;
}

TEST_F(LocalFile, MissingFileFailsAtItsFirstOpenAndIsNotRetried)
{
    const wxString path = m_folder.Path("Later.upro");
    const CLocalFilePtr file = CLocalFile::Create(path);
    // Preset to success this time, because the test waits for a failure to overwrite it.
    Orsk::FileStream::EResult status = Orsk::FileStream::FS_SUCCESS;
    const CMetaData* meta = file->GetMetaData(&status);
    // A failed open still yields a metadata object, with bank -1, so callers must look at the
    // status and not at the pointer.
    ASSERT_NE(meta, nullptr);
    EXPECT_NE(status, 0);
    EXPECT_EQ(meta->GetBank(), -1);

    WriteProgram(wxS("Later.upro"));
    const int first = status;
    // The file exists by now, yet the first failure is reported again: the outcome of the metadata
    // read is kept.
    file->GetMetaData(&status);
    EXPECT_EQ(status, first);
    // Asking for a verified stream opens again, and now finds the file.
    file->GetStream(&status, false);
    EXPECT_EQ(status, 0);
    file->CloseStream();
}

TEST_F(LocalFile, RemoveDeletesTheFileAndForgetsItsState)
{
    const wxString path = WriteProgram();
    const CLocalFilePtr file = CLocalFile::Create(path);
    Orsk::FileStream::EResult status = static_cast<Orsk::FileStream::EResult>(-1);
    file->GetStream(&status, false);
    ASSERT_TRUE(file->IsVerified());

    // The stream from the verified open has not been closed here, so removal has to work with it
    // still open. Afterwards the object reports the same state as one never opened, and a second
    // removal fails because nothing is left to delete.
    EXPECT_TRUE(file->Remove());
    EXPECT_FALSE(std::filesystem::exists(std::string(path.fn_str())));
    EXPECT_EQ(file->GetStatus(), Orsk::FileStream::FS_ERROR);
    EXPECT_FALSE(file->IsVerified());
    EXPECT_FALSE(file->Remove());
}

// What goes away with the last handle is the object, and its open stream with it. The descriptor
// count is the evidence.
TEST_F(LocalFile, LastHandleDeletesTheFile)
{
    const size_t before = OpenFiles();
    {
        CLocalFilePtr copy;
        {
            const CLocalFilePtr file = CLocalFile::Create(WriteProgram());
            Orsk::FileStream::EResult status = static_cast<Orsk::FileStream::EResult>(-1);
            file->GetStream(&status, true);  // left open on purpose
            copy = file;
            // Self-assignment must leave the reference count as it was. One reference too few
            // would close the stream at the end of this scope, one too many would keep it open
            // past the outer one.
            copy = copy;
        }
        EXPECT_EQ(OpenFiles(), before + 1);  // the copy keeps it alive
        EXPECT_EQ(copy->GetStatus(), 0);
    }
    EXPECT_EQ(OpenFiles(), before);
}

TEST_F(LocalFile, TheEmptyFileOutlivesItsHandles)
{
    CLocalFile* shared = nullptr;
    {
        // A default handle is not null: it refers to the same shared object that Empty() returns.
        // Handles coming and going must never delete that object.
        const CLocalFilePtr a;
        const CLocalFilePtr b = CLocalFile::Empty();
        EXPECT_EQ(a.Get(), b.Get());
        shared = a.Get();
    }
    const CLocalFilePtr again = CLocalFile::Empty();
    EXPECT_EQ(again.Get(), shared);
    EXPECT_EQ(again->GetFullPath(), wxString());
}

TEST_F(LocalFile, HandlesMayBeCopiedAndReleasedOnSeveralThreads)
{
    const CLocalFilePtr file = CLocalFile::Create(WriteProgram());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The capture by value gives each thread a handle of its own. Each round then changes two
        // counts at once with the other threads, that of the file and that of the shared empty
        // file, to which a default handle refers until it is reassigned.
        threads.emplace_back([file] {
            for (int i = 0; i < 10000; ++i) {
                CLocalFilePtr copy = file;
                CLocalFilePtr other;
                other = copy;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    Orsk::FileStream::EResult status = static_cast<Orsk::FileStream::EResult>(-1);
    // The original handle must still reach a live object, so no decrement may have been lost or
    // doubled on the way.
    EXPECT_NE(file->GetMetaData(&status), nullptr);
    EXPECT_EQ(status, 0);
}

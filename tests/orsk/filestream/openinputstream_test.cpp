/*
 * Writes small container, USP and raw files into a scratch folder, opens them through
 * OpenInputStream and checks the kind of stream, the result code and the metadata that come back.
 * The fixture keeps the latest stream and metadata in members, and each new open replaces both, so
 * one test can open several files in turn. Result and stream are checked apart, because an error
 * code may come with a stream that is still handed out. The last test needs no file: it goes
 * through the texts of the result codes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "orsk/filestream/iconvert.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/openinputstream.h"
#include "orsk/filestream/result.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/filestream/ulvofilestreambase.h"
#include "orsk/stream/iinput.h"
#include "tests/orsk/filestream/containerfiles.h"

using namespace Orsk::FileStream;
using namespace Sorvel::Test;
using ::testing::_;
using ::testing::DoAll;
using ::testing::Return;
using ::testing::SetArgPointee;

namespace {

// Stands in for the real converter, so that a test can check the arguments it is given and decide
// both its return value and what it writes through its last two pointers.
class CMockConvert : public IConvert {
public:
    MOCK_METHOD(int, Convert, (const STypeCode&, int, int, int, int, int*, int*), (override));
};

class OpenInput : public ::testing::Test {
protected:
    // The result is returned; the stream and the metadata stay behind in m_stream and m_meta for
    // the test to look at. The bytes go to disk first, so a test for a missing file has to use
    // OpenPath instead.
    EResult Open(const wxString& name, const Bytes& bytes, IConvert& convert = IConvert::GetDefault())
    {
        const wxString path = m_folder.Path(name);
        WriteBytes(path, bytes);
        return OpenPath(path, convert);
    }

    EResult OpenPath(const wxString& path, IConvert& convert = IConvert::GetDefault())
    {
        // The old stream goes before the metadata it was opened with is cleared.
        m_stream.reset();
        m_meta = CMetaData();
        // Null until the call sets it, so a call that hands out nothing shows up as an empty
        // m_stream.
        Orsk::Stream::IInput* stream = nullptr;
        const EResult result = OpenInputStream(path, &stream, &m_meta, convert, false);
        // From here the fixture owns the stream, whatever the result was.
        m_stream.reset(stream);
        return result;
    }

    // Needs a stream in m_stream. The cast to a reference throws std::bad_cast for a stream of
    // another family rather than giving a wrong number. In the table below raw files are 0, MBIN
    // containers 1 and USP files 2.
    int Kind() const { return dynamic_cast<CUlvoFileStreamBase&>(*m_stream).GetStreamType(); }

    // Members are destroyed in reverse order: first the stream, then the metadata whose address it
    // was given, last the folder with the file.
    CContainerFolder m_folder;
    CMetaData m_meta;
    std::unique_ptr<Orsk::Stream::IInput> m_stream;
};

} // namespace

TEST_F(OpenInput, EachKindOfFileGetsItsStream)
{
    SMBINFields mbin;
    mbin.type = "usmp";
    SMBINFields v2 = mbin;
    v2.headerVersion = 2;
    SUSPFields badFormat;
    badFormat.formatCode = 0x0460;
    const Bytes usp = MakeUSP({});
    // 100 bytes are enough to be recognised as USP but fewer than the 125 a USP file needs, so the
    // kind is 2 and the result is an error.
    Bytes truncatedUSP(usp.begin(), usp.begin() + 100);
    SMBINFields v1 = mbin;
    v1.headerVersion = 1;
    const Bytes whole1 = MakeMBIN(v1, Pattern(10));
    // With no payload this is as short as such a file gets; dropping its last byte makes the
    // 25-byte case below.
    const Bytes whole0 = MakeMBIN(mbin, {});

    const struct {
        const char* what;
        Bytes bytes;
        int kind;
        EResult result;
    } cases[] = {
        {"MBIN", MakeMBIN(mbin, Pattern(10)), 1, FS_SUCCESS},
        {"MBIN of header version 2", MakeMBIN(v2, Pattern(10)), 1, FS_UNSUPPORTED_VERSION},
        // Too short for their headers: still containers, never raw files.
        {"MBIN of header version 1, 26 bytes", Bytes(whole1.begin(), whole1.begin() + 26), 1, FS_FILE_TOO_SMALL},
        {"MBIN of header version 1, 43 bytes", Bytes(whole1.begin(), whole1.begin() + 43), 1, FS_FILE_TOO_SMALL},
        {"MBIN of 25 bytes", Bytes(whole0.begin(), whole0.end() - 1), 1, FS_FILE_TOO_SMALL},
        {"the magic alone", Bytes{'M', 'B', 'I', 'N'}, 1, FS_FILE_TOO_SMALL},
        {"less than the magic", Bytes{'M', 'B', 'I'}, 0, FS_SUCCESS},
        {"USP", usp, 2, FS_SUCCESS},
        {"USP magic with a foreign format code", MakeUSP(badFormat), 0, FS_SUCCESS},
        {"truncated USP", truncatedUSP, 2, FS_FILE_TOO_SMALL},
        {"text", Bytes{'h', 'i'}, 0, FS_SUCCESS},
        {"empty", {}, 0, FS_SUCCESS},
    };
    // Every case uses the same name, so the kind can only come from the bytes: plain text called
    // f.usp still opens as a raw file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Open("f.usp", c.bytes), c.result);
        // Holds for the failing cases too, and stops before Kind() would use a null pointer.
        ASSERT_TRUE(m_stream);
        EXPECT_EQ(Kind(), c.kind);
    }
}

TEST_F(OpenInput, AMissingFileIsAStreamErrorWithAStreamHandedOut)
{
    EXPECT_EQ(OpenPath(m_folder.Path("missing.upno")), FS_STREAM_ERROR);
    ASSERT_TRUE(m_stream);
    EXPECT_EQ(Kind(), 0);
    EXPECT_FALSE(m_stream->IsOk());
}

TEST_F(OpenInput, ARawFileTakesItsTypeFromTheExtension)
{
    const Bytes bytes = Pattern(33);
    // Only four characters fit into a type code, so "abcdef" is cut to "abcd".
    ASSERT_EQ(Open("song.abcdef", bytes), FS_SUCCESS);
    EXPECT_EQ(m_meta.GetType(), STypeCode("abcd"));
    EXPECT_EQ(m_meta.GetName(), "song");
    EXPECT_EQ(m_meta.GetVersion(), 0);
    EXPECT_EQ(m_meta.GetSize(), 33);
    EXPECT_EQ(m_meta.GetBank(), -1);
    EXPECT_EQ(m_meta.GetLocation(), -1);
    EXPECT_EQ(m_meta.GetCategory(), -1);
    // The buffer is larger than the 33 bytes of the file, so the comparison would also show bytes
    // read beyond its end.
    Bytes read(50);
    read.resize(m_stream->Read(read.data(), read.size()).LastRead());
    EXPECT_EQ(read, bytes);
}

TEST_F(OpenInput, AUSPFileInsideAnMBINContainerGivesItsBankAndVersion)
{
    SUSPFields inner;
    inner.formatCode = 0x0450;
    inner.bank = 6;
    inner.minorDigit = 3;
    SMBINFields outer;
    outer.type = "upno";
    outer.bank = 1;
    outer.version = -1;
    ASSERT_EQ(Open("p.upno", MakeMBIN(outer, MakeUSP(inner))), FS_SUCCESS);
    EXPECT_EQ(Kind(), 1);
    // The bank of the inner file replaces the 1 stored in the container.
    EXPECT_EQ(m_meta.GetBank(), 6);
    // The container stores -1, so the number is worked out from the inner file: format code 0x0450
    // and minor digit 3 give 530.
    EXPECT_EQ(m_meta.GetVersion(), 530);
    // Looking into the inner header must not use up payload: reading still starts at its first
    // byte.
    EXPECT_EQ(m_stream->Tell(), 0);

    outer.version = 7;
    outer.type = "usp";
    ASSERT_EQ(Open("p.upno", MakeMBIN(outer, MakeUSP(inner))), FS_SUCCESS);
    EXPECT_EQ(m_meta.GetVersion(), 7) << "a stored version stands";

    // A format without a version number: the bank is taken, the version stays unknown.
    inner.formatCode = 0x0430;
    // Back to -1, as a stored version would stand and the inner format would not matter.
    outer.version = -1;
    EXPECT_EQ(Open("p.upno", MakeMBIN(outer, MakeUSP(inner))), FS_UNSUPPORTED_VERSION);
    EXPECT_TRUE(m_stream);
    EXPECT_EQ(m_meta.GetBank(), 6);
    EXPECT_EQ(m_meta.GetVersion(), -1);
}

TEST_F(OpenInput, AnMBINOfTypeUpnoThatHoldsNoUSPFileIsATagError)
{
    SMBINFields outer;
    outer.type = "upno";
    // 300 bytes would hold a whole USP header, so it is the content that is refused, not the
    // length. The bank stays the container's own 2.
    EXPECT_EQ(Open("p.upno", MakeMBIN(outer, Pattern(300))), FS_TAG_ERROR);
    ASSERT_TRUE(m_stream);
    EXPECT_EQ(m_meta.GetBank(), 2);
    // A payload too short for a USP header is judged on what it holds; the bare file's 17
    // is not the container's answer.
    EXPECT_EQ(Open("p.upno", MakeMBIN(outer, Pattern(30))), FS_TAG_ERROR);
    const Bytes usp = MakeUSP({});
    // One byte short of the 125 a header takes. The magic is there, so the answer is an
    // unsupported version and not a tag error.
    EXPECT_EQ(Open("p.upno", MakeMBIN(outer, Bytes(usp.begin(), usp.begin() + 124))), FS_UNSUPPORTED_VERSION);
    ASSERT_TRUE(m_stream);
    EXPECT_EQ(m_meta.GetBank(), 2);
}

TEST_F(OpenInput, TheConverterMayMoveTheFile)
{
    SMBINFields fields;
    fields.type = "usmp";
    fields.category = 42;
    const Bytes file = MakeMBIN(fields, Pattern(10));

    CMockConvert keep;
    // Bank 2 and location 7 are what the container stores. A converter that returns 1 leaves them
    // as they are.
    EXPECT_CALL(keep, Convert(STypeCode("usmp"), 1, 42, 2, 7, _, _)).WillOnce(Return(1));
    ASSERT_EQ(Open("s.usmp", file, keep), FS_SUCCESS);
    EXPECT_EQ(m_meta.GetBank(), 2);
    EXPECT_EQ(m_meta.GetLocation(), 7);

    CMockConvert move;
    // Argument positions count from zero, so 5 and 6 are the two output pointers. With a return
    // value of 0 what they receive replaces the stored bank and location, -1 included.
    EXPECT_CALL(move, Convert(_, _, _, _, _, _, _))
        .WillOnce(DoAll(SetArgPointee<5>(9), SetArgPointee<6>(-1), Return(0)));
    ASSERT_EQ(Open("s.usmp", file, move), FS_SUCCESS);
    EXPECT_EQ(m_meta.GetBank(), 9);
    EXPECT_EQ(m_meta.GetLocation(), -1);
}

TEST(FileStreamResult, EveryCodeHasItsOwnText)
{
    EXPECT_EQ(GetResultText(FS_SUCCESS), "Success");
    EXPECT_EQ(GetResultText(FS_CHECKSUM_ERROR), "Checksum error (File seems broken)");
    EXPECT_EQ(GetResultText(FS_FILE_TOO_SMALL), "File is too small");
    EXPECT_EQ(GetResultText(FS_STREAM_TYPE_ERROR), "Stream type error");
    // A short write has a text of its own, as every other result.
    EXPECT_EQ(GetResultText(FS_STREAM_WRITE_ERROR), "Stream write error");
    std::set<wxString> texts;
    // Relies on the codes being consecutive. The set drops equal texts, so 19 entries prove that
    // no two codes share one. A new code at the end changes the loop's bound, the 19u and the
    // first undefined value below.
    for (int code = FS_SUCCESS; code <= FS_STREAM_TYPE_ERROR; ++code) {
        const wxString text = GetResultText(static_cast<EResult>(code));
        EXPECT_NE(text, "Undefined error") << code;
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 19u);
    EXPECT_EQ(GetResultText(static_cast<EResult>(19)), "Undefined error");
    EXPECT_EQ(GetResultText(static_cast<EResult>(-1)), "Undefined error");
}

/*
 * Checks the file operations that consist of one request and one acknowledgement. A table gives
 * for each operation the call, the code and payload it must send, the completion it must cause and
 * its failure text, and one loop runs each row with status 0 and then with an error. In a round
 * the request goes out, a repeat is refused as busy, the completion is expected, and Answer
 * supplies the matching reply. The other tests cover requests for a partition that is not open and
 * the limit on dependency entries.
 */
#include "tests/orsk/protocol/filetransfer/clientfixture.h"

using namespace Orsk::Protocol::FileTransfer;
using namespace Tavik::Protocol::FileTransfer;
using Sorvel::Test::CFileTransferListener;
using testing::_;

namespace {

using Listener = testing::StrictMock<CFileTransferListener>;

// One single-step operation: how to ask, what goes on the wire, the completion expected
// (status 0 or 1, and a text) and its failure text.
struct SOperation {
    // Printed with failed checks, because the rows share the same assertions and a line number
    // would not tell them apart.
    const char* name;
    std::function<CFileTransfer::ERequestResult(CFileTransfer&)> request;
    int32_t code;
    // The payload bytes in hex, separated by spaces; empty when the request carries no payload.
    const char* payload;
    // Sets an expectation on the mock and checks nothing by itself, so it has to run before the
    // acknowledgement is delivered.
    std::function<void(Listener&, IFileTransfer::EStatus, const wxString&)> expect;
    const char* failure;
};

// Answer turns a request code into the reply type that belongs to it, which lets the table loop
// stay free of reply types.
class FileTransferFileOps : public Sorvel::Test::CClientTest {
protected:
    // The instrument's acknowledgement of a request, with a status.
    void Answer(int32_t code, int32_t status)
    {
        switch (code) {
        case CODE_REQ_FILE_DELETE:
            // Bank 1, location 2 repeats the file the table asks about, here and in the other
            // replies that name the source.
            Reply<CAckFileDelete>([=](CAckFileDelete& m) { m.m_status = status; m.m_bank = 1; m.m_location = 2; });
            break;
        // Copy and move are acknowledged with the target, not the source. 5 and 6 are the
        // destination requested, and the completion is expected to carry them.
        case CODE_REQ_FILE_COPY:
            Reply<CAckFileCopy>([=](CAckFileCopy& m) { m.m_status = status; m.m_targetBank = 5; m.m_targetLocation = 6; });
            break;
        case CODE_REQ_FILE_MOVE:
            Reply<CAckFileMove>([=](CAckFileMove& m) { m.m_status = status; m.m_targetBank = 5; m.m_targetLocation = 6; });
            break;
        case CODE_REQ_FILE_SWAP:
            // The swap reply is given a status and no location, and its completion reports none
            // either.
            ReplyStatus<CAckFileSwap>(status);
            break;
        case CODE_REQ_FILE_RENAME:
            Reply<CAckFileRename>([=](CAckFileRename& m) { m.m_status = status; m.m_bank = 1; m.m_location = 2; });
            break;
        case CODE_REQ_FILE_CONVERT:
            Reply<CAckFileConvert>([=](CAckFileConvert& m) { m.m_status = status; m.m_bank = 1; m.m_location = 2; });
            break;
        case CODE_REQ_FILE_SET_DEPENDENCY:
            Reply<CAckFileSetDependency>([=](CAckFileSetDependency& m) { m.m_status = status; m.m_bank = 1; m.m_location = 2; });
            break;
        case CODE_REQ_FILE_SET_FOCUS:
            Reply<CAckFileSetFocus>([=](CAckFileSetFocus& m) { m.m_status = status; m.m_bank = 1; m.m_location = 2; });
            break;
        case CODE_QRY_FILE_GET_FOCUS:
            // The request names no file, so 7 and 8, which occur in no request of the table, show
            // that the completion takes its location from the reply.
            Reply<CRpyFileGetFocus>([=](CRpyFileGetFocus& m) { m.m_status = status; m.m_bank = 7; m.m_location = 8; });
            break;
        case CODE_REQ_FILE_SET_CATEGORY:
            Reply<CAckFileSetCategory>([=](CAckFileSetCategory& m) { m.m_status = status; m.m_bank = 1; m.m_location = 2; });
            break;
        default:
            // A row with a code not handled above fails here rather than later through a
            // completion that does not come.
            FAIL() << code;
        }
    }
};

} // namespace

TEST_F(FileTransferFileOps, EachOperationCompletesWithItsLocationAndText)
{
    const SFileLocation file(0, 1, 2);
    // A destination in another partition: only the source's partition is tested.
    const SFileLocation elsewhere(3, 5, 6);
    // The partition is 0, not the 3 that was asked for: the acknowledgement sets bank and location
    // alone, and the completion pairs them with the source's partition.
    const SFileLocation moved(0, 5, 6);
    // The order matters, since failures below is matched by index. Partitions do not appear in the
    // payloads: copying from (0, 1, 2) to (3, 5, 6) sends 1, 2, 5, 6. The renamed file's two UTF-8
    // bytes C3 A9 go out as the single byte E9, so the length before the name is 2, not 3. The
    // lambdas hold references to the locations above, which outlive the table.
    const SOperation operations[] = {
        {"Delete", [&](CFileTransfer& c) { return c.Delete(file); }, CODE_REQ_FILE_DELETE, "00 00 00 01 00 00 00 02",
         [](Listener& l, IFileTransfer::EStatus s, const wxString& t) { EXPECT_CALL(l, OnDeleteCompleted(s, t)); }, "The instrument could not delete the file: File delete error"},
        {"Copy", [&](CFileTransfer& c) { return c.Copy(file, elsewhere); }, CODE_REQ_FILE_COPY,
         "00 00 00 01 00 00 00 02 00 00 00 05 00 00 00 06",
         [&](Listener& l, IFileTransfer::EStatus s, const wxString& t) { EXPECT_CALL(l, OnCopyCompleted(s, moved, t)); }, "The instrument could not duplicate the file: Copy error"},
        {"Move", [&](CFileTransfer& c) { return c.Move(file, elsewhere); }, CODE_REQ_FILE_MOVE,
         "00 00 00 01 00 00 00 02 00 00 00 05 00 00 00 06",
         [&](Listener& l, IFileTransfer::EStatus s, const wxString& t) { EXPECT_CALL(l, OnMoveCompleted(s, moved, t)); }, "The instrument could not move the file: Move error"},
        {"Swap", [&](CFileTransfer& c) { return c.Swap(file, elsewhere); }, CODE_REQ_FILE_SWAP,
         "00 00 00 01 00 00 00 02 00 00 00 05 00 00 00 06",
         [](Listener& l, IFileTransfer::EStatus s, const wxString& t) { EXPECT_CALL(l, OnSwapCompleted(s, t)); }, "The instrument could not swap the files: Swap error"},
        {"Rename", [&](CFileTransfer& c) { return c.Rename(file, wxString::FromUTF8("N\xC3\xA9")); }, CODE_REQ_FILE_RENAME,
         "00 00 00 01 00 00 00 02 00 00 00 02 4E E9",
         [&](Listener& l, IFileTransfer::EStatus s, const wxString& t) { EXPECT_CALL(l, OnRenameCompleted(s, file, t)); }, "The instrument could not rename the file: Rename error"},
        {"Convert", [&](CFileTransfer& c) { return c.Convert(file); }, CODE_REQ_FILE_CONVERT, "00 00 00 01 00 00 00 02",
         [&](Listener& l, IFileTransfer::EStatus s, const wxString& t) { EXPECT_CALL(l, OnConvertCompleted(s, file, t)); }, "The instrument could not convert the file: Not supported"},
        {"SetDependency", [&](CFileTransfer& c) { return c.SetDependency(file, {}); }, CODE_REQ_FILE_SET_DEPENDENCY,
         "00 00 00 01 00 00 00 02 00 00 00 00",
         [&](Listener& l, IFileTransfer::EStatus s, const wxString& t) { EXPECT_CALL(l, OnSetDependency(s, file, t)); },
         "The instrument could not relink the file: Too many dependencies error"},
        {"SetFocus", [&](CFileTransfer& c) { return c.SetFocus(file); }, CODE_REQ_FILE_SET_FOCUS, "00 00 00 01 00 00 00 02",
         [](Listener& l, IFileTransfer::EStatus s, const wxString& t) { EXPECT_CALL(l, OnSetFocusCompleted(s, t)); }, "The instrument could not select the file: Not found"},
        {"GetFocus", [&](CFileTransfer& c) { return c.GetFocus(0); }, CODE_QRY_FILE_GET_FOCUS, "",
         [](Listener& l, IFileTransfer::EStatus s, const wxString& t) { EXPECT_CALL(l, OnGetFocusCompleted(s, SFileLocation(0, 7, 8), t)); },
         "The instrument could not tell which file is selected: Not found"},
        {"SetCategory", [&](CFileTransfer& c) { return c.SetCategory(file, 9); }, CODE_REQ_FILE_SET_CATEGORY,
         "00 00 00 01 00 00 00 02 00 00 00 09",
         [](Listener& l, IFileTransfer::EStatus s, const wxString& t) { EXPECT_CALL(l, OnSetCategoryCompleted(s, t)); }, "The instrument could not change the category of the file: File error"},
    };
    // Entry i is the error for row i of operations, and its text is the end of that row's failure
    // text. A new row needs an entry at the same place here, or the loop reads past the end.
    const int32_t failures[] = {STATUS_FILE_DELETE_ERROR, STATUS_COPY_ERROR, STATUS_MOVE_ERROR, STATUS_SWAP_ERROR,
                                STATUS_RENAME_ERROR, STATUS_NOT_SUPPORTED, STATUS_TOO_MANY_DEPENDENCIES,
                                STATUS_NOT_FOUND, STATUS_NOT_FOUND, STATUS_FILE_ERROR};

    OpenPartition(1);
    for (size_t i = 0; i < std::size(operations); ++i) {
        const SOperation& op = operations[i];
        // The zero is written as int32_t because a braced list in a range-based for needs elements
        // of one type.
        for (int32_t status : {int32_t{0}, failures[i]}) {
            // Delete and convert announce their start. The expectation allows a single call, so
            // the repeat refused as busy below must not announce again.
            if (op.code == CODE_REQ_FILE_DELETE)
                EXPECT_CALL(m_listener, OnDeleteStarted());
            if (op.code == CODE_REQ_FILE_CONVERT)
                EXPECT_CALL(m_listener, OnConvertStarted());
            ASSERT_EQ(op.request(m_client), CFileTransfer::RESULT_SENT) << op.name;
            EXPECT_EQ(LastCode(), op.code) << op.name;
            EXPECT_EQ(LastPayload(), op.payload) << op.name;
            // The first request is still unanswered, so the same call is turned away with its own
            // result code.
            EXPECT_EQ(op.request(m_client), CFileTransfer::RESULT_BUSY) << op.name;
            // The location passed to the completion is the same in both rounds; a failure changes
            // the status and the text.
            op.expect(m_listener, status ? IFileTransfer::STATUS_FAILED : IFileTransfer::STATUS_DONE, status ? wxString(op.failure) : wxString("Success"));
            Answer(op.code, status);
            Settle();
            EXPECT_EQ(m_client.GetState(), status ? CFileTransfer::STATE_FAILED : CFileTransfer::STATE_IDLE) << op.name;
            // Takes the client out of STATE_FAILED after the error round, so that the next row
            // starts from the same state as the first.
            m_client.ResetState();
        }
    }
}

TEST_F(FileTransferFileOps, NeedTheOpenPartition)
{
    OpenPartition(1);
    const SFileLocation other(1, 0, 0);
    EXPECT_EQ(m_client.Delete(other), CFileTransfer::RESULT_PARTITION_ERROR);
    // The destination lies in the open partition, but the source does not, and the source decides.
    EXPECT_EQ(m_client.Copy(other, {0, 0, 0}), CFileTransfer::RESULT_PARTITION_ERROR);
    EXPECT_EQ(m_client.Rename(other, "x"), CFileTransfer::RESULT_PARTITION_ERROR);
    EXPECT_EQ(m_client.GetFocus(1), CFileTransfer::RESULT_PARTITION_ERROR);
    EXPECT_EQ(Sent(), 0u);
}

TEST_F(FileTransferFileOps, SetDependencyTakesAtMostEightEntries)
{
    OpenPartition(1);
    m_client.SetProtocolVersion(9);
    // Nine entries are refused before a message is built, while eight, the largest number
    // accepted, are sent.
    EXPECT_EQ(m_client.SetDependency({0, 1, 2}, std::vector<SDepSpec>(9)), CFileTransfer::RESULT_ERROR);
    EXPECT_EQ(Sent(), 0u);
    ASSERT_EQ(m_client.SetDependency({0, 1, 2}, std::vector<SDepSpec>(8, SDepSpec(0, 3, 4))), CFileTransfer::RESULT_SENT);
    const std::string payload = LastPayload();
    // Twelve bytes print as 12 * 3 - 1 = 35 characters: bank 1, location 2 and the count 8.
    EXPECT_EQ(payload.substr(0, 35), "00 00 00 01 00 00 00 02 00 00 00 08");
    // The first entry starts at 36, after the separating space. Its 21 bytes, one for the flag and
    // four for each of the five values after it, print as 21 * 3 - 1 = 62 characters.
    EXPECT_EQ(payload.substr(36, 62), "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01")
        << "flag, status, partition, hash, empty name, dep type by location";
}

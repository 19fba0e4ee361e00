/*
 * Pins down the texts and result kinds that users see for file commands. The expected values are
 * written out by hand in tables, so a changed text or a shifted enum value fails here. Codes
 * outside the enums are cast in to check the fallback answers.
 */
#include <gtest/gtest.h>

#include "orsk/filemanager/fileoperation.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/progressinfo.h"

using Orsk::FileManager::GetOperationName;
using Orsk::FileManager::ICommand;

TEST(FileCommandTexts, EveryResultHasItsTextAndOthersAreUnknownErrors)
{
    // Every value in order: a text missing or out of place in the table shows here.
    const struct {
        ICommand::EResult result;
        const char* text;
    } cases[] = {
        {ICommand::RESULT_SUCCESS, "Success"},
        {ICommand::RESULT_NOT_READY, "Instrument is not ready"},
        {ICommand::RESULT_UP_TO_DATE, "Instrument is up to date"},
        {ICommand::RESULT_CANCELLED, "Cancelled by user"},
        {ICommand::RESULT_GENERIC_ERROR, "Generic error"},
        {ICommand::RESULT_ARGUMENT_ERROR, "Input argument error"},
        {ICommand::RESULT_FILE_EXISTS, "File already exists"},
        {ICommand::RESULT_LOCAL_FILE_ERROR, "Unable to access local file"},
        {ICommand::RESULT_INVALID_CHECKSUM, "File has invalid checksum"},
        {ICommand::RESULT_UNSUPPORTED_VERSION, "File has unsupported version"},
        {ICommand::RESULT_LOCAL_FOLDER_ERROR, "Unable to access local folder"},
        {ICommand::RESULT_WRONG_TYPE, "File is not of the required type"},
        {ICommand::RESULT_SEVERAL_PARTITIONS, "File operations over several partitions not permitted"},
        {ICommand::RESULT_FILE_SYSTEM_TOO_SMALL, "File system is too small for files"},
        {ICommand::RESULT_BANK_TOO_SMALL, "Bank is too small for files"},
        {ICommand::RESULT_FILE_SYSTEM_FULL, "File system is full"},
        {ICommand::RESULT_PARTITION_NOT_REGISTERED, "Partition is not registered"},
        {ICommand::RESULT_PARTITION_LIST_FULL, "Partition list is full"},
        {ICommand::RESULT_NOT_ALLOWED, "Operation is not allowed"},
        {ICommand::RESULT_NOT_CONNECTED, "Instrument is not connected"},
        {ICommand::RESULT_NOT_IMPLEMENTED, "Operation is not supported"},
    };
    // The count starts at the first result and goes up by one per row, which ties the rows to the
    // enum's order and not only to its names.
    int expected = ICommand::RESULT_SUCCESS;
    for (const auto& c : cases) {
        // The count is not set right again after a mismatch: if the table skips one value, that
        // row and those after it fail, so the first failure reported is the one to look at.
        EXPECT_EQ(c.result, expected++) << c.text << ": the table skips a value";
        EXPECT_EQ(ICommand::ResultText(c.result), c.text) << c.result;
    }
    // The count now stands one past the last row, so a dropped last row shows here. The table has
    // 21 rows, so with the first result at 0 the last is 20 and 21 is the first code without a
    // text. A new last result needs a row, its name in this line and a higher code below.
    EXPECT_EQ(expected, ICommand::RESULT_NOT_IMPLEMENTED + 1) << "the last result has no row";
    for (const int code : {-1, 21, 1000})
        EXPECT_EQ(ICommand::ResultText(static_cast<ICommand::EResult>(code)), "Unknown error") << code;
}

TEST(FileCommandTexts, OperationsWithoutANameAreUnknownCommands)
{
    EXPECT_EQ(GetOperationName(Orsk::FileManager::OPERATION_UPLOAD_CACHED), "Upload (cached)");
    EXPECT_EQ(GetOperationName(Orsk::FileManager::OPERATION_GET_SELECTED), "Get Selected");
    EXPECT_EQ(GetOperationName(Orsk::FileManager::OPERATION_CONVERT), "Convert");
    // The casts pass codes that have no name, negative ones included, and each must give the
    // fallback text.
    for (const int code : {-1, 11, 12, 20})
        EXPECT_EQ(GetOperationName(static_cast<Orsk::FileManager::EFileOperation>(code)), "Unknown command") << code;
}

TEST(FileCommandTexts, TransferStatusesMapToResultKinds)
{
    using namespace Orsk::FileManager;
    using Orsk::Protocol::FileTransfer::IFileTransfer;
    // These are checked while compiling: a wrong mapping stops the build, and the test does
    // nothing when run. ResultKindOfStatus must stay constexpr for this. The cast values 3 and -1
    // show that a status outside the known three still gets a kind.
    static_assert(ResultKindOfStatus(IFileTransfer::STATUS_DONE) == RESULT_KIND_SUCCESS);
    static_assert(ResultKindOfStatus(IFileTransfer::STATUS_FAILED) == RESULT_KIND_FAILED);
    static_assert(ResultKindOfStatus(IFileTransfer::STATUS_CANCELLED) == RESULT_KIND_CANCELLED);
    static_assert(ResultKindOfStatus(static_cast<IFileTransfer::EStatus>(3)) == RESULT_KIND_UNKNOWN);
    static_assert(ResultKindOfStatus(static_cast<IFileTransfer::EStatus>(-1)) == RESULT_KIND_UNKNOWN);
}

// A status line says why in the user's words: a result that only says the file layer refused
// its call gives way to the first sentence of the detail; other results keep their text.
TEST(FileCommandTexts, AStatusReasonIsTheDetailWhereTheResultOnlySaysRefused)
{
    // The bank row loses its second line and the colon before it, while the colon inside the
    // duplicate name row stays. A blank first line gives the result's own text even though "more"
    // follows, and so do an empty detail and the placeholder sentence. The last row has a usable
    // detail, but its result already says why.
    const struct {
        ICommand::EResult result;
        const char* detail;
        const char* reason;
    } cases[] = {
        {ICommand::RESULT_ARGUMENT_ERROR, "The files your are trying to download contains a duplicate name: \"Pad\"",
         "The files your are trying to download contains a duplicate name: \"Pad\""},
        {ICommand::RESULT_ARGUMENT_ERROR, "These files name no bank:\n\"One.ub4p\"", "These files name no bank"},
        {ICommand::RESULT_GENERIC_ERROR, "  \nmore", "Generic error"},
        {ICommand::RESULT_ARGUMENT_ERROR, "", "Input argument error"},
        {ICommand::RESULT_ARGUMENT_ERROR, "No detailed error message available.", "Input argument error"},
        {ICommand::RESULT_NOT_ALLOWED, "Queued downloads are not allowed to be moved.", "Operation is not allowed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ICommand::StatusReason(c.result, wxString::FromUTF8(c.detail)), wxString::FromUTF8(c.reason))
            << c.detail;
}

#include <gtest/gtest.h>

#include "orsk/filemanager/fileoperation.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/progressinfo.h"

using Orsk::FileManager::GetOperationName;
using Orsk::FileManager::ICommand;

TEST(FileCommandTexts, EveryResultHasItsTextAndOthersAreUnknownErrors)
{
    EXPECT_EQ(ICommand::ResultText(ICommand::RESULT_SUCCESS), "Success");
    EXPECT_EQ(ICommand::ResultText(ICommand::RESULT_PARTITION_LIST_FULL), "Partition list is full");
    EXPECT_EQ(ICommand::ResultText(ICommand::RESULT_NOT_CONNECTED), "Instrument is not connected");
    EXPECT_EQ(ICommand::ResultText(ICommand::RESULT_NOT_IMPLEMENTED), "Operation is not supported");
    for (const int code : {-1, 21, 1000})
        EXPECT_EQ(ICommand::ResultText(code), "Unknown error") << code;
}

TEST(FileCommandTexts, OperationsWithoutANameAreUnknownCommands)
{
    EXPECT_EQ(GetOperationName(Orsk::FileManager::OPERATION_UPLOAD_CACHED), "Upload (cached)");
    EXPECT_EQ(GetOperationName(Orsk::FileManager::OPERATION_GET_SELECTED), "Get Selected");
    EXPECT_EQ(GetOperationName(Orsk::FileManager::OPERATION_CONVERT), "Convert");
    for (const int code : {-1, 11, 12, 20})
        EXPECT_EQ(GetOperationName(static_cast<Orsk::FileManager::EFileOperation>(code)), "Unknown command") << code;
}

TEST(FileCommandTexts, TransferStatusesMapToResultKinds)
{
    using namespace Orsk::FileManager;
    using Orsk::Protocol::FileTransfer::IFileTransfer;
    static_assert(ResultKindOfStatus(IFileTransfer::STATUS_DONE) == RESULT_KIND_SUCCESS);
    static_assert(ResultKindOfStatus(IFileTransfer::STATUS_FAILED) == RESULT_KIND_FAILED);
    static_assert(ResultKindOfStatus(IFileTransfer::STATUS_CANCELLED) == RESULT_KIND_CANCELLED);
    static_assert(ResultKindOfStatus(static_cast<IFileTransfer::EStatus>(3)) == RESULT_KIND_UNKNOWN);
    static_assert(ResultKindOfStatus(static_cast<IFileTransfer::EStatus>(-1)) == RESULT_KIND_UNKNOWN);
}

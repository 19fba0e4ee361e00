/*
 * Checks the file record: what each way of building it fills in, that copies share nothing, and
 * the text shown for each transfer flag. The constructors differ mainly in where the location
 * comes from: none for a default record or one made from local metadata, and the given one
 * otherwise.
 */
#include <gtest/gtest.h>

#include "orsk/protocol/filetransfer/file.h"

using Orsk::FileStream::CMetaData;
using Orsk::FileStream::STypeCode;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SDepSpec;
using Orsk::Protocol::FileTransfer::SFileLocation;

TEST(CFile, DefaultRecord)
{
    const CFile file;
    EXPECT_EQ(file.GetFileLocation(), SFileLocation());
    EXPECT_EQ(file.GetLocationCount(), 0);
    EXPECT_EQ(file.GetFileStatus(), CFile::FILE_OK);
    EXPECT_EQ(file.GetTransferFlag(), CFile::TRANSFER_NONE);
    EXPECT_EQ(file.GetProgress(), 0);
    EXPECT_EQ(file.GetDependencyStatus(), CFile::DEPENDENCIES_NOT_FETCHED);
    EXPECT_TRUE(file.GetDependencies().empty());
    // The time tells an untouched record from a cleared one: here it is invalid, while a record
    // built from a location has a valid time.
    EXPECT_FALSE(file.GetTime().IsValid());
}

TEST(CFile, FromALocationIsClearedMetadataThere)
{
    const CFile file(SFileLocation(1, 2, 3));
    EXPECT_EQ(file.GetFileLocation(), SFileLocation(1, 2, 3));
    EXPECT_EQ(file.GetBank(), 2);
    EXPECT_EQ(file.GetLocation(), 3);
    EXPECT_TRUE(file.GetTime().IsValid());  // Clear sets the epoch
}

TEST(CFile, FromAFileInfoReply)
{
    const wxDateTime when(5, wxDateTime::Mar, 2021);
    // The arguments have differing values, so two fields swapped in the constructor would show up
    // below.
    const CFile file(SFileLocation(4, 0, 12), wxS("Pad"), 0x55, 2048, STypeCode("usmp"), when, 300,
                     0x00050001, 4, CFile::FILE_UNSUPPORTED_VERSION);
    EXPECT_EQ(file.GetFileLocation(), SFileLocation(4, 0, 12));
    EXPECT_EQ(file.GetName(), wxS("Pad"));
    EXPECT_EQ(file.GetCRC(), 0x55);
    EXPECT_EQ(file.GetSize(), 2048);
    EXPECT_EQ(file.GetType(), STypeCode("usmp"));
    EXPECT_EQ(file.GetTime(), when);
    EXPECT_EQ(file.GetVersion(), 300);
    EXPECT_EQ(file.GetCategory(), 0x00050001);
    EXPECT_EQ(file.GetLocationCount(), 4);
    EXPECT_EQ(file.GetFileStatus(), CFile::FILE_UNSUPPORTED_VERSION);
    EXPECT_EQ(file.GetDependencyStatus(), CFile::DEPENDENCIES_NOT_FETCHED);
}

TEST(CFile, FromLocalMetadataHasNoPlaceOnTheInstrument)
{
    const CMetaData local(6, 9, wxS("Organ"), 7, 100, STypeCode("upno"), wxDateTime::Now(), 501, 2);
    // The leading 6 and 9 of the metadata do not turn into a location: it stays at none, equal to
    // a default SFileLocation.
    const CFile file(local);
    EXPECT_EQ(file.GetFileLocation(), SFileLocation());
    EXPECT_EQ(file.GetName(), wxS("Organ"));
    EXPECT_EQ(file.GetVersion(), 501);
}

TEST(CFile, CopyHasItsOwnDependencyList)
{
    CFile source(SFileLocation(0, 1, 2));
    source.SetDependencies({SDepSpec(1, 0, 4)});
    source.SetTransferFlag(CFile::TRANSFER_QUEUED);

    CFile copy(source);
    // GetDependencies hands out the list itself, so these two lines change the copy in place. The
    // source must still hold its one entry with location 4.
    copy.GetDependencies().push_back(SDepSpec(1, 0, 5));
    copy.GetDependencies()[0].location = 9;

    ASSERT_EQ(source.GetDependencies().size(), 1u);
    EXPECT_EQ(source.GetDependencies()[0].location, 4);
    EXPECT_EQ(copy.GetFileLocation(), SFileLocation(0, 1, 2));
    EXPECT_EQ(copy.GetTransferFlag(), CFile::TRANSFER_QUEUED);

    // Giving a record its own list back changes nothing.
    copy.SetDependencies(copy.GetDependencies());
    // The setter was handed the very list it fills; emptying that list before copying would leave
    // 0 entries instead of 2.
    EXPECT_EQ(copy.GetDependencies().size(), 2u);
}

TEST(CFile, TransferFlagTexts)
{
    CFile file;
    // The progress shows up only in the text of flag 3. The flag is the argument, not the one
    // stored in the record, and an unknown number is printed as it is, negative ones included.
    file.SetProgress(42);
    struct SCase {
        int32_t flag;
        const char* text;
    };
    const SCase cases[] = {
        {0, "No flag"},      {1, "Queued"},    {2, "Cleaning..."}, {3, "Downloading... (42%)"},
        {4, "Completed"},    {9, "Unknown flag: 9"}, {-1, "Unknown flag: -1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file.TransferFlagText(c.flag), wxString(c.text));
    }
}

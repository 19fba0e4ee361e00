/*
 * Checks the conditions that local files must meet before they are downloaded to the instrument or
 * moved within it, and the texts that explain a refusal. The tests make real files in a folder
 * with Program, Piano and Container, and pass them with a target to CheckExtensions or
 * CheckDownloadTarget. These judge the whole collection and fill in a message that names the
 * offending file. Moves are judged by CheckMoveAllowed from the files already on the instrument.
 * Generic mode, a setting outside m_command, lifts both the version test and the bank lock.
 */
#include <gtest/gtest.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/util/transfercheck/downloadchecks.h"
#include "tests/orsk/filemanager/util/transfercheck/checksfixture.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Util;
using Sorvel::Test::CChecksFixture;

namespace {

// Adds nothing to the fixture; TEST_F takes the name of the suite from it.
class DownloadChecks : public CChecksFixture {};

} // namespace

TEST_F(DownloadChecks, ExtensionsOfAnotherPartitionNameTheirHome)
{
    wxString message;
    EXPECT_TRUE(CheckExtensions(m_command, PROGRAM, Files({Program("Jazz"), Program("Rock")}), message));
    EXPECT_TRUE(CheckExtensions(m_command, NATIVE, Files({Piano("Grand", 500, 0)}), message));

    // One unsuitable file is enough to refuse the collection, and the message names that file
    // rather than the first.
    EXPECT_FALSE(CheckExtensions(m_command, PROGRAM, Files({Program("Jazz"), Piano("Grand", 500, 0)}), message));
    EXPECT_EQ(message, "File extension for \"Grand\" (upno) is not supported in this partition. Program partition "
                       "supports files of type ul5p, ul5pbundle.\n\nThe file you are trying to download belongs in "
                       "the Piano partition.\n\nPlease use a file of correct type, and try again.");

    // The extension "xyz" and the kind "xyz1" inside the container differ on purpose: the message
    // quotes the extension.
    const CLocalFilePtr odd = Container("Odd", "xyz", {"xyz1", 0, 0, 100, "x"});
    EXPECT_FALSE(CheckExtensions(m_command, PIANO, Files({odd}), message));
    // The native partitions take any file, yet no file belongs there: an odd one has no home.
    EXPECT_EQ(message, "File extension for \"Odd\" (xyz) is not supported by this instrument.\n\n"
                       "Please use a file of correct type, and try again.");
}

// Versions are written in hundredths: 701 is shown as 7.01 and 410 as 4.10. Both are refused in
// the piano partition, where only 6.x fits, but the newer one also gets the advice about an OS
// update. The partition that takes every kind accepts the same 7.01 piano. The free-form partition
// accepts even a file that is no container, yet still refuses a name with a control character.
TEST_F(DownloadChecks, DownloadTargetsAreCheckedFileByFile)
{
    // The extension is right and only the contents are not, so the check has to look inside the
    // file.
    m_folder.Write("raw.ul5p", "not a container");
    const CLocalFilePtr raw = CLocalFile::Create(m_folder.Path("raw.ul5p"));
    const CLocalFilePtr settings = Container("Setup", "ul5t", {"ul5t", 0, 0, 100, "s"});
    // As a file of a partition that takes every kind is named when it is uploaded.
    const CLocalFilePtr unnamedKind = Container("Odd", "*", {"xyz1", 0, 0, 100, "x"});
    struct SCase {
        const char* what;
        // A bank or location of -1 means none in particular; the piano that is refused in bank 1
        // is accepted with it.
        SFileLocation target;
        CLocalFilePtr file;
        ICommand::EResult result;
        // The start of the expected message, or an empty string where no message is expected.
        const char* message;
    } cases[] = {
        {"a program", {PROGRAM, 0, 3}, Program("Jazz"), ICommand::RESULT_SUCCESS, ""},
        {"a raw file", {PROGRAM, 0, 3}, raw, ICommand::RESULT_WRONG_TYPE,
         "The file \"raw.ul5p\" is not an instrument file: its contents are not in a format the instrument reads."},
        {"anything into a free-form partition", {SETTINGS, -1, -1}, raw, ICommand::RESULT_SUCCESS, ""},
        {"a kind no model names into a partition that takes every kind", {NATIVE, -1, -1}, unnamedKind,
         ICommand::RESULT_SUCCESS, ""},
        {"a piano into a partition that takes every kind", {NATIVE, -1, -1}, Piano("Concert", 701, 0),
         ICommand::RESULT_SUCCESS, ""},
        {"another partition's type", {PROGRAM, 0, 3}, settings, ICommand::RESULT_WRONG_TYPE,
         "File type for \"Setup.ul5t\" (ul5t) is not supported in this partition. Program partition supports files "
         "of type ul5p.\n\nThe file you are trying to download belongs in the Settings partition."},
        {"a piano newer than the OS takes", {PIANO, 0, 0}, Piano("Concert", 701, 0),
         ICommand::RESULT_UNSUPPORTED_VERSION,
         "The file \"Concert\" has version 7.01. The OS currently installed in your Ulvo Lunder 5 only supports "
         "pianos of version 6.x.\n\nPlease use a version 6.x file from the Ulvo Piano Library or check the Ulvo "
         "Keyboards website for a version 7.x compatible OS update for your unit."},
        {"a piano older than the OS takes", {PIANO, 0, 0}, Piano("Old", 410, 0),
         ICommand::RESULT_UNSUPPORTED_VERSION,
         "The file \"Old\" has version 4.10. The OS currently installed in your Ulvo Lunder 5 only supports "
         "pianos of version 6.x.\n\nPlease use a version 6.x file from the Ulvo Piano Library, and try again."},
        // The model keeps pianos of type 3 in its third bank.
        {"a piano into another bank", {PIANO, 1, 0}, Piano("Grand", 600, 3), ICommand::RESULT_NOT_ALLOWED,
         "The file \"Grand\" can only be downloaded to bank \"Electric\".\n\nPlease try again with the correct "
         "target bank."},
        {"a name with a control character", {PROGRAM, 0, 3}, Program("Tab\tbed"), ICommand::RESULT_NOT_ALLOWED,
         "The file name \"Tab\tbed\" contains characters that the instrument cannot store."},
        {"a name with a control character into a free-form partition", {SETTINGS, -1, -1}, Program("Bell\x7f"),
         ICommand::RESULT_NOT_ALLOWED, "The file name"},
        {"a piano into no bank in particular", {PIANO, -1, -1}, Piano("Grand", 600, 3), ICommand::RESULT_SUCCESS, ""},
        {"a piano into every bank", {PIANO, SDownloadTarget::kEveryBank, -1}, Piano("Grand", 600, 3),
         ICommand::RESULT_SUCCESS, ""},
        {"a file that is gone", {PROGRAM, 0, 3}, CLocalFile::Create(m_folder.Path("gone.ul5p")),
         ICommand::RESULT_LOCAL_FILE_ERROR, "Unable to open file gone.ul5p"},
    };
    for (const SCase& c : cases) {
        // A new string for each case, so that no text is left over from the one before.
        wxString message;
        EXPECT_EQ(CheckDownloadTarget(m_command, c.target, Files({c.file}), message), c.result) << c.what;
        // Every string starts with the empty one, so StartsWith would pass whatever the message
        // said. A case without a message therefore needs an exact comparison.
        if (*c.message == '\0')
            EXPECT_EQ(message, "") << c.what;
        else
            EXPECT_TRUE(message.StartsWith(c.message)) << c.what << ": " << message;
    }
}

TEST_F(DownloadChecks, ABankThePartitionDoesNotHaveIsNamedByItsNumber)
{
    const CLocalFilePtr far = Piano("Far", 600, 40);
    // Taken from the file itself, so the expected text follows however the type 40 is turned into
    // a bank.
    const int bank = far->GetMetaData()->GetBank();
    // With a lower bank the message could use a bank's name, and the test would no longer cover
    // the number.
    ASSERT_GE(bank, 4) << "the partition has four banks";
    wxString message;
    EXPECT_EQ(CheckDownloadTarget(m_command, {PIANO, 1, 0}, Files({far}), message), ICommand::RESULT_NOT_ALLOWED);
    // Banks count from 0 in the code and from 1 in the message, so bank 4 would appear as "5".
    EXPECT_TRUE(message.StartsWith(wxString::Format("The file \"Far\" can only be downloaded to bank \"%d\".", bank + 1)))
        << message;
}

TEST_F(DownloadChecks, ADamagedContainerIsAnInvalidChecksum)
{
    const CLocalFilePtr file = Program("Jazz");
    std::string bytes = Sorvel::Test::ReadFile(file->GetFullPath());
    // XOR with a value other than zero is sure to change the byte. The rest of the file is as it
    // was, so it is still recognised as a container and the check gets as far as the checksum.
    bytes.back() ^= 0x55;
    m_folder.Write("Jazz.ul5p", bytes);
    wxString message;
    // The file is opened anew from its path, so that the result rests on the damaged bytes and not
    // on anything the first object has already read.
    EXPECT_EQ(CheckDownloadTarget(m_command, {PROGRAM, 0, 0}, Files({CLocalFile::Create(file->GetFullPath())}), message),
              ICommand::RESULT_INVALID_CHECKSUM);
    EXPECT_FALSE(message.empty());
}

TEST_F(DownloadChecks, AnUndefinedVersionIsNamedAsSuch)
{
    // Filled beforehand, to tell a message that was written from one that was left alone.
    wxString message = "kept";
    // The version -1 stands for undefined. The extension is given in capitals and still finds the
    // rule for pianos.
    DescribeVersionError(m_command, PIANO, "UPNO", -1, "Blank", message);
    EXPECT_EQ(message, "The file \"Blank\" has undefined version. The OS currently installed in your Ulvo Lunder 5 "
                       "only supports pianos of version 6.x.\n\nPlease use a version 6.x file from the Ulvo Piano "
                       "Library, and try again.");
    message = "kept";
    DescribeVersionError(m_command, PIANO, "ul5p", 100, "Jazz", message);
    EXPECT_EQ(message, "kept") << "no spec of that extension leaves the message alone";
}

TEST_F(DownloadChecks, GenericModeSkipsTheVersionTest)
{
    Orsk::Product::SetGenericMode(true);
    wxString message;
    // The table above refuses a piano of this version in the same partition with
    // RESULT_UNSUPPORTED_VERSION.
    EXPECT_EQ(CheckDownloadTarget(m_command, {PIANO, -1, -1}, Files({Piano("Concert", 701, 0)}), message),
              ICommand::RESULT_SUCCESS);
}

TEST_F(DownloadChecks, FilesOfABankLockedPartitionStayInTheirBank)
{
    OnInstrument(PIANO, 2, 0, "Rhodes", 1);
    OnInstrument(PIANO, 2, 1, "Wurli", 2);
    wxString message;
    EXPECT_TRUE(CheckMoveAllowed(m_command, {{PIANO, 2, 0}}, {{PIANO, 2, 1}}, message));
    // Sources and targets are paired by index. The first pair stays in bank 2 and would pass, but
    // the second leads from bank 2 to bank 0, which refuses the whole move and names "Wurli".
    EXPECT_FALSE(CheckMoveAllowed(m_command, {{PIANO, 2, 0}, {PIANO, 2, 1}}, {{PIANO, 2, 1}, {PIANO, 0, 0}}, message));
    EXPECT_EQ(message, "The file \"Wurli\" is not allowed to be moved from bank \"Electric\".");
    // The program partition is not locked to banks, so a change of bank is allowed there.
    EXPECT_TRUE(CheckMoveAllowed(m_command, {{PROGRAM, 0, 0}}, {{PROGRAM, 1, 0}}, message));

    Orsk::Product::SetGenericMode(true);
    EXPECT_TRUE(CheckMoveAllowed(m_command, {{PIANO, 2, 0}}, {{PIANO, 0, 0}}, message));
}

// A target for every bank becomes one without a bank. A bank without a location is kept for
// programs but dropped for pianos, whose bank follows from the file; with a location it is kept
// for pianos too.
TEST_F(DownloadChecks, TargetsAreNormalised)
{
    struct SCase {
        SFileLocation in;
        SFileLocation out;
    } cases[] = {
        {{PROGRAM, SDownloadTarget::kEveryBank, -1}, {PROGRAM, -1, -1}},
        {{PROGRAM, 1, -1}, {PROGRAM, 1, -1}},
        {{PIANO, 2, -1}, {PIANO, -1, -1}},
        {{PIANO, 2, 1}, {PIANO, 2, 1}},
    };
    for (const SCase& c : cases) {
        // The 7 has no meaning of its own; it shows that anyBank comes through unchanged.
        const SDownloadTarget normal = NormalizeTarget(m_command, SDownloadTarget(c.in, 7));
        EXPECT_EQ(normal.location, c.out) << c.in.partition << "/" << c.in.bank << "/" << c.in.location;
        EXPECT_EQ(normal.anyBank, 7);
    }
}

TEST_F(DownloadChecks, BundlesAreRecognisedByTheirExactExtension)
{
    // Starts at a value that is no partition, so the check below proves that it was filled in.
    int partition = -1;
    EXPECT_TRUE(FindBundlePartition(m_command, "ul5pbundle", &partition));
    EXPECT_EQ(partition, PROGRAM);
    // The pointer for the partition may be left out when only the answer matters. Unlike
    // HaveSameExtension, this comparison minds the case.
    EXPECT_FALSE(FindBundlePartition(m_command, "UL5PBUNDLE"));
    EXPECT_FALSE(FindBundlePartition(m_command, "ul5p"));
}

TEST_F(DownloadChecks, FileTypesAreDescribedOnceEachFirstFileFirst)
{
    // Its extension differs from that of "Jazz" in case alone, which counts as the same.
    const CLocalFilePtr shouting = Container("LOUD", "UL5P", {"ul5p", 0, 0, 100, "x"});
    EXPECT_TRUE(HaveSameExtension(Files({Program("Jazz"), shouting})));
    EXPECT_TRUE(HaveSameExtension(Files({Piano("Grand", 600, 0)})));
    EXPECT_FALSE(HaveSameExtension(Files({Program("Jazz"), Piano("Grand", 600, 0)})));
    // Four files of two kinds give two descriptions, in the order in which each kind first
    // appears.
    EXPECT_EQ(DescribeFileTypes(Files({Program("Jazz"), Piano("Grand", 600, 0), Program("Rock"),
                                       Piano("Upright", 600, 1)})),
              "Ulvo Lunder 5 Program, Ulvo Lunder 5 Piano");
}

/*
 * Sets up the two sides that a transfer check compares: partitions of a scripted instrument and
 * container files in a scratch folder. SetUp selects the model and adds the partitions, the file
 * makers write containers and open them as local files, and OnInstrument puts a record into a
 * partition. A test gets a matching pair by passing on the value from CrcOf, and a differing one
 * by passing another number.
 */
#pragma once

#include <gtest/gtest.h>
#include <string>

#include <wx/datetime.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/protocol/filetransfer/file.h"
#include "tests/support/containerwriter.h"
#include "tests/support/partitionscommand.h"
#include "tests/support/scratchfolder.h"

namespace Sorvel::Test {

// A connected stage piano (program, piano, sample and native partitions as the instrument
// lists them, and a free-form settings partition) and a folder of local files.
class CChecksFixture : public testing::Test {
protected:
    using SPartitionInfo = Orsk::Protocol::FileTransfer::SPartitionInfo;
    using SFileLocation = Orsk::Protocol::FileTransfer::SFileLocation;

    // These are the indexes OnInstrument hands to GetPartition, so they must follow the order in
    // which SetUp adds the partitions.
    enum EPartition { PROGRAM = 0, PIANO = 1, SAMPLES = 2, NATIVE = 3, SETTINGS = 4 };

    void SetUp() override
    {
        ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{45, 100, 1, 10, 0}), 0);
        // The flags differ on purpose between partitions: the native and settings ones have no
        // valid CRC, and only the sample and native ones compare times.
        m_command.AddPartition("Program", {SPartitionInfo::FLAG_CRC_VALID, SPartitionInfo::FLAG_LOCATION_COUNTED,
                                           SPartitionInfo::FLAG_DEPENDENCIES}, {"1", "2"});
        m_command.AddPartition("Piano", {SPartitionInfo::FLAG_CRC_VALID}, {"Grand", "Upright", "Electric", "Vintage"});
        m_command.AddPartition("Samp Lib", {SPartitionInfo::FLAG_CRC_VALID, SPartitionInfo::FLAG_TIME_COMPARE});
        m_command.AddPartition("Piano (Native)", {SPartitionInfo::FLAG_TIME_COMPARE});
        m_command.AddPartition("Settings", {SPartitionInfo::FLAG_FREE_FORM});
    }

    void TearDown() override { Orsk::Product::SetGenericMode(false); }

    // A container file named name.ext in the scratch folder.
    Orsk::FileManager::CLocalFilePtr Container(const std::string& name, const std::string& ext, SContainerFile file)
    {
        // Name and extension alone make the path, so a second call with the same pair in one test
        // writes to the same file.
        const wxString path = m_folder.Path(name + "." + ext);
        WriteContainer(path, file);
        return Orsk::FileManager::CLocalFile::Create(path);
    }

    // Two programs made with the default payload differ only in their file names; pass another
    // payload to get different content.
    Orsk::FileManager::CLocalFilePtr Program(const std::string& name, const std::string& payload = "program data")
    {
        return Container(name, "ul5p", {"ul5p", 0, 0, 100, payload});
    }

    // A piano records its bank in the sound inside the container.
    Orsk::FileManager::CLocalFilePtr Piano(const std::string& name, int version, int bank)
    {
        // The bank goes in twice, in the container's own fields and in the payload, and both come
        // from the one argument so that they agree.
        return Container(name, "upno", {"upno", bank, 0, version, PianoPayload(bank)});
    }

    static Orsk::FileManager::CLocalFileCollection Files(std::initializer_list<Orsk::FileManager::CLocalFilePtr> files)
    {
        Orsk::FileManager::CLocalFileCollection collection;
        for (const auto& file : files)
            collection.Add(file);
        return collection;
    }

    static int32_t CrcOf(const Orsk::FileManager::CLocalFilePtr& file) { return file->GetMetaData()->GetCRC(); }

    // Puts a file of that name, CRC and time at the place on the instrument.
    void OnInstrument(int partition, int bank, int location, const wxString& name, int32_t crc,
                      const wxDateTime& time = wxDateTime((time_t)1700000000))
    {
        // Place, name, CRC and time are the caller's choice; the other values are the same for
        // every record.
        const Orsk::Protocol::FileTransfer::CFile record(SFileLocation(partition, bank, location), name, crc, 100,
                                                         Orsk::FileStream::STypeCode("ul5p"), time, 100, 0, 1, 0);
        // A failed ASSERT leaves only this function: the failure is recorded, but the calling test
        // goes on.
        ASSERT_EQ(m_command.GetPartition(partition)->AddFile(record), 0);
    }

    CPartitionsCommand m_command;
    CScratchFolder m_folder;
};

} // namespace Sorvel::Test

// Any bytes as an MBIN container: opened with and without the check, read through,
// asked for its CRC. Mending fixes the version-0 trailer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/init.h>

#include "fuzz/containerfile.h"
#include "orsk/filestream/iconvert.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/openinputstream.h"
#include "orsk/stream/iinput.h"
#include "tavik/crc/crc16.h"

// Splits the input into options and file bytes, writes those bytes to disk because OpenInputStream
// takes a path, then drains the resulting stream between two CRC queries on the same metadata.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so the toolkit starts on the first input and stays up for later ones.
    static wxInitializer toolkit;
    SFuzzFile input;
    if (!SplitFuzzInput(data, size, input))
        return 0;
    std::vector<uint8_t>& file = input.bytes;
    // The size test keeps size() - 2 from wrapping. The CRC covers everything before the last two
    // bytes and is stored low byte first: 0x1234 ends the file as 34 12.
    if (input.mend && file.size() >= 2) {
        uint16_t crc = 0;
        Tavik::CRC::Crc16(crc, file.data(), file.size() - 2);
        file[file.size() - 2] = uint8_t(crc);
        file[file.size() - 1] = uint8_t(crc >> 8);
    }
    const std::string path = WriteFuzzFile("upno", file);

    Orsk::FileStream::CMetaData meta;
    Orsk::Stream::IInput* opened = nullptr;
    Orsk::FileStream::OpenInputStream(path, &opened, &meta, Orsk::FileStream::IConvert::GetDefault(),
                                      input.skipVerify);
    // Owns the raw pointer from here; declared after meta, the stream is destroyed before it.
    std::unique_ptr<Orsk::Stream::IInput> stream(opened);
    meta.GetCRC();
    DrainFuzzStream(*stream);
    meta.GetCRC();
    return 0;
}

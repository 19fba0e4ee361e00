// Any bytes as a USP file: through its stream, and through the probe and the readers that
// also serve USP files carried in MBIN containers. Mending fixes the byte sum, so that
// the header is judged with the check on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/init.h>

#include "fuzz/containerfile.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/ulvofileinputstream.h"
#include "orsk/filestream/uspfileinputstream.h"
#include "orsk/filestream/uspheader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    SFuzzFile input;
    if (!SplitFuzzInput(data, size, input))
        return 0;
    std::vector<uint8_t>& file = input.bytes;
    if (input.mend && file.size() >= 10) {
        uint32_t sum = 0;
        for (size_t i = 22; i < file.size(); ++i)
            sum += file[i];
        for (int i = 0; i < 4; ++i)
            file[6 + i] = uint8_t(sum >> (24 - 8 * i));
    }
    const std::string path = WriteFuzzFile("usp", file);

    Orsk::FileStream::CMetaData meta;
    Orsk::FileStream::CUSPFileInputStream usp(path, &meta, input.skipVerify);
    DrainFuzzStream(usp);

    Orsk::FileStream::CUlvoFileInputStream raw(path, &meta);
    int value = 0;
    Orsk::FileStream::IsUSPStream(raw);
    Orsk::FileStream::ReadUSPBank(raw, &value);
    Orsk::FileStream::ReadUSPVersion(raw, &value);
    return 0;
}

// Any bytes with a matching checksum as the source of each conversion the entry knows: the
// conversion ends with one of its results and never crashes, and a program it reports as
// written loads back as a sound program of its target format.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/init.h>

#include "fuzz/containerfile.h"
#include "fuzz/programchecksum.h"
#include "programconverter/definitions/brallo3.h"
#include "programconverter/definitions/brallo4.h"
#include "programconverter/definitions/lunder6.h"
#include "programconverter/definitions/ostra2.h"
#include "programconverter/entry/convertprogram.h"
#include "programconverter/image/programimage.h"

namespace {

struct SPair {
    const char* source;
    const char* target;
    const programConverter::SProgramDefinition* written;
    uint16_t accepted[2]; // format numbers the source may carry
};

const SPair kPairs[] = {
    {"ub3f", "ub3f", &programConverter::brallo3::kDefinition, {203, 304}},
    {"ub3f", "ub4p", &programConverter::brallo4::kDefinition, {201, 302}},
    {"uo2p", "uo2p", &programConverter::ostra2::kDefinition, {100, 102}},
    {"uo2p", "ul6p", &programConverter::lunder6::kDefinition, {101, 102}},
    {"ul5p", "ul6p", &programConverter::lunder6::kDefinition, {101, 101}},
};

} // namespace

// The first byte: bits 0 to 2 pick the conversion, bit 3 stamps an accepted format number
// into the data (bit 4 picks which) so that most inputs get past the format check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace programConverter;
    static wxInitializer toolkit;
    if (size == 0)
        return 0;
    const SPair& pair = kPairs[(data[0] & 7) % std::size(kPairs)];
    std::vector<uint8_t> bytes(data + 1, data + size);
    const bool version0 = bytes.size() >= 8 && bytes[4] == 0 && bytes[5] == 0 && bytes[6] == 0 && bytes[7] == 0;
    const size_t number = version0 ? 26 : 46;
    if (data[0] & 8 && bytes.size() >= number + 2) {
        const uint16_t accepted = pair.accepted[data[0] >> 4 & 1];
        bytes[number] = uint8_t(accepted >> 8);
        bytes[number + 1] = uint8_t(accepted);
    }
    MendProgramChecksum(bytes);

    const std::string source = WriteFuzzFile(pair.source, bytes);
    const std::string target = (std::filesystem::temp_directory_path()
                                / ("sorvel-fuzz-" + std::to_string(getpid()) + "-out." + pair.target))
                                   .string();
    std::filesystem::remove(target);
    SReportEntry report("Fuzz");
    const int result = ConvertProgram(target, source, report, data[0] & 0x20);
    switch (result) {
    case CONVERT_OK: {
        if (report.severity > SReportEntry::MINOR_ISSUES)
            std::abort();
        CProgramImage written(*pair.written);
        if (written.Load(target) != CProgramImage::LOAD_OK)
            std::abort();
        break;
    }
    case CONVERT_VERSION_NOT_SUPPORTED:
    case CONVERT_CORRUPTED:
    case CONVERT_FAILED:
        if (std::filesystem::exists(target))
            std::abort();
        break;
    default: std::abort();
    }
    std::filesystem::remove(target);
    return 0;
}

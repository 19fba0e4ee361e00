// Any bytes as a program file of any of the six formats: loaded, then every parameter of
// every buffer read and written back. Mending fixes the checksum so that the load
// succeeds and the reads meet files of every length.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <wx/init.h>

#include "fuzz/containerfile.h"
#include "fuzz/programchecksum.h"
#include "programconverter/definitions/brallo3.h"
#include "programconverter/definitions/brallo3type2.h"
#include "programconverter/definitions/brallo4.h"
#include "programconverter/definitions/lunder5.h"
#include "programconverter/definitions/lunder6.h"
#include "programconverter/definitions/ostra2.h"
#include "programconverter/image/programimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace programConverter;
    static wxInitializer toolkit;
    // New images of each format, built once: a copy costs far less than the layout.
    static const CProgramImage blanks[] = {
        CProgramImage(brallo4::kDefinition), CProgramImage(brallo3::kDefinition),
        CProgramImage(brallo3::kDefinitionType2), CProgramImage(lunder5::kDefinition),
        CProgramImage(lunder6::kDefinition), CProgramImage(ostra2::kDefinition),
    };
    SFuzzFile input;
    if (!SplitFuzzInput(data, size, input))
        return 0;
    if (input.mend)
        MendProgramChecksum(input.bytes);
    CProgramImage image = blanks[(data[0] >> 2) % 6];
    const std::string path = WriteFuzzFile("prog", input.bytes);
    if (image.Load(path) != CProgramImage::LOAD_OK && !input.skipVerify)
        return 0;
    const int buffers = int(image.GetBufferCount()) + 1;
    for (int buffer = -1; buffer <= buffers; ++buffer) {
        const int params = int(image.GetBufferLayout(buffer).size()) + 1;
        for (int param = -1; param <= params; ++param) {
            // A value outside the field's range is refused; either result is fine here.
            if (const std::optional<int> value = image.FindParam(buffer, param))
                image.SetParam(buffer, param, *value);
            image.SetParam(buffer, param, image.FindDescriptor(buffer, param).defaultValue);
        }
    }
    return 0;
}

#pragma once

namespace Orsk::FileStream {

struct STypeCode;

// Maps the bank and location stored in a local file to the connected model's layout.
// The models implement it; callers without a model use GetDefault.
class IConvert {
public:
    // streamType is the container the file came in (raw, MBIN, USP). 0 when the model
    // remaps the file: then both newBank and newLocation are written. Any other value
    // keeps the stored place and writes nothing.
    virtual int Convert(const STypeCode& type, int streamType, int category, int bank,
                        int location, int* newBank, int* newLocation) = 0;
    virtual ~IConvert() = default;

    // The converter that maps nothing.
    static IConvert& GetDefault();
};

} // namespace Orsk::FileStream

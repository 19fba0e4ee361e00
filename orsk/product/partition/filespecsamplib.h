#pragma once

#include "orsk/product/filespec.h"

namespace Orsk::Product {

// The file kind of a sample-library partition: sample files often carry no version
// (0xFFFFFFFF), and those are accepted whatever the bounds.
class CFileSpecSampLib : public CFileSpec {
public:
    using CFileSpec::CFileSpec;

    std::unique_ptr<CFileSpec> Clone() const override;
    bool IsVersionAccepted(uint32_t version) const override;
};

} // namespace Orsk::Product

#pragma once

#include "orsk/codec/ud1/sectionbase.h"

namespace Orsk::Codec {
struct SSampleFile;
}

namespace Orsk::Codec::UD1 {

// A section that reads into and writes from the sample file as a whole (every section but
// the strokes). The sample file outlives the section.
class CSectionGBase : public CSectionBase {
public:
    explicit CSectionGBase(SSampleFile& file) : m_file(file) {}

protected:
    SSampleFile& GetFile() const { return m_file; }

private:
    SSampleFile& m_file;
};

} // namespace Orsk::Codec::UD1

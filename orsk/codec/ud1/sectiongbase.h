#pragma once

#include "orsk/codec/ud1/sectionbase.h"
#include "orsk/codec/ud1/sectiondescriptor.h"

namespace Orsk::Codec {
struct SSampleFile;
}

namespace Orsk::Codec::UD1 {

class CSectionFraming;
class CSectionIndex;

// A section that reads into and writes from the sample file as a whole (every section but
// the strokes). The sample file outlives the section.
class CSectionGBase : public CSectionBase {
public:
    explicit CSectionGBase(SSampleFile& file) : m_file(file) {}

    // Read finds the section through the index of a walk over the file (which outlives the
    // section) instead of walking the chain itself.
    CSectionGBase& UseIndex(const CSectionIndex& index)
    {
        m_index = &index;
        return *this;
    }

protected:
    SSampleFile& GetFile() const { return m_file; }
    // FindSection, or where the index's walk found the section: a section the walk did not
    // find is not there.
    ESectionResult Find(ESectionKind kind, const SCodecFormat& format, CSectionFraming& framing) const;

private:
    SSampleFile& m_file;
    const CSectionIndex* m_index = nullptr;
};

} // namespace Orsk::Codec::UD1

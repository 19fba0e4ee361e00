#pragma once

#include "orsk/product/productbase.h"

namespace Orsk::Product {

// What the organs "Ulvo Merk2", "Ulvo Merk2D" and "Ulvo Tolva 3" share: the pipe sounds
// (beside the instrument's native area for them), programs of a fixed organ category list
// that cannot be changed, live memories and settings. Everything else is the base model's:
// content version 0 only, no converter, no library banks.
class COrganBase : public CProductBase {
public:
    // What the organs differ in.
    struct SLayout {
        const char* name;
        uint32_t minOS;
        uint32_t recommendedOS;
        const char* backupExtension;
        const char* backupName;
        bool pipeNativeTakesAnyKind; // a download into "Pipe (Native)" skips the kind test
        bool pipeBackedUp;
        const char* programKind;
        const char* programBundleKind; // null without program bundles
        const char* liveKind;
        const char* settingsName;
        const char* settingsKind;
        bool nativeE2P; // the instrument's "E2P FFS" area comes last
    };

protected:
    COrganBase(const SCaps& caps, const SLayout& layout);
};

} // namespace Orsk::Product

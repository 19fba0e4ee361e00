#pragma once

namespace Orsk::Product {

// The file kinds in which the stage pianos of one design differ: the program bundle, the
// live memories and the settings (extensions, which are also the type codes).
struct SStageKinds {
    const char* programBundleKind;
    const char* liveKind;
    const char* settingsKind;
};

} // namespace Orsk::Product

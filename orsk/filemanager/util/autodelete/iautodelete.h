#pragma once

namespace Orsk::FileManager::Util {

// The owner of an auto-delete page: the bundle download wizard or the restore's dialog.
class IAutoDelete {
public:
    // enough: the suggested removals free what is needed.
    virtual void OnSpaceChecked(bool enough) = 0;
    virtual void OnOptionChanged() = 0;

protected:
    ~IAutoDelete() = default;
};

} // namespace Orsk::FileManager::Util

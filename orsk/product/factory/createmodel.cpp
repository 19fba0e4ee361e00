/*
 * Picks a model class for a unit by building the candidates one at a time and asking each instance
 * for its minimum OS; a refused candidate is destroyed before the next one is built.
 */
#include "orsk/product/factory/createmodel.h"

namespace Orsk::Product {

EFactoryResult SelectByOsVersion(const SCaps& caps, std::initializer_list<CMakeModel> newestFirst,
                      std::unique_ptr<CProductBase>& out)
{
    out.reset();
    bool newest = true;
    for (CMakeModel make : newestFirst) {
        std::unique_ptr<CProductBase> model = make(caps);
        if ((newest && caps.IsDevelopmentUnit()) || caps.osVersion >= model->GetMinOSVersion()) {
            out = std::move(model);
            return FACTORY_CREATED;
        }
        newest = false;
    }
    return FACTORY_OS_NOT_SUPPORTED;
}

} // namespace Orsk::Product

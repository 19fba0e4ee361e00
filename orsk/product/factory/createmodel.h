#pragma once

#include <initializer_list>
#include <memory>

#include "orsk/product/factoryresult.h"
#include "orsk/product/productbase.h"

namespace Orsk::Product {

template <class T>
std::unique_ptr<CProductBase> MakeModel(const SCaps& caps)
{
    return std::make_unique<T>(caps);
}

// A product id served by one class, whatever the unit's OS.
template <class T>
EFactoryResult CreateModel(const SCaps& caps, std::unique_ptr<CProductBase>& out)
{
    out = MakeModel<T>(caps);
    return FACTORY_CREATED;
}

// A product id served by one class that refuses a unit below the class's minimum OS,
// development units included: FACTORY_OS_NOT_SUPPORTED, and out stays null.
template <class T>
EFactoryResult CreateModelFromMinOS(const SCaps& caps, std::unique_ptr<CProductBase>& out)
{
    std::unique_ptr<CProductBase> model = MakeModel<T>(caps);
    if (caps.osVersion < model->GetMinOSVersion()) {
        out.reset();
        return FACTORY_OS_NOT_SUPPORTED;
    }
    out = std::move(model);
    return FACTORY_CREATED;
}

using CMakeModel = std::unique_ptr<CProductBase> (*)(const SCaps& caps);

// A product id served by one class per OS range. The classes are tried newest first: the
// first whose minimum OS the unit meets is kept; the newest also takes a development unit
// (OS 1, build 1). FACTORY_OS_NOT_SUPPORTED when the unit is below the oldest class.
EFactoryResult SelectByOsVersion(const SCaps& caps, std::initializer_list<CMakeModel> newestFirst,
                      std::unique_ptr<CProductBase>& out);

template <class... NewestFirst>
EFactoryResult SelectFamily(const SCaps& caps, std::unique_ptr<CProductBase>& out)
{
    return SelectByOsVersion(caps, {&MakeModel<NewestFirst>...}, out);
}

} // namespace Orsk::Product

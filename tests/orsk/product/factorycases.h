#pragma once

#include <memory>
#include <typeinfo>

namespace Orsk::Product {
class CFactory;
class CProductBase;
struct SCaps;
} // namespace Orsk::Product

namespace Sorvel::Test {

// Asks the factory for the model of caps and checks its answer: the result and the class of
// the model (model null: no model). Returns the model for further checks.
std::unique_ptr<Orsk::Product::CProductBase> ExpectCreated(const Orsk::Product::CFactory& factory,
                                                           const Orsk::Product::SCaps& caps,
                                                           int result, const std::type_info* model);

} // namespace Sorvel::Test

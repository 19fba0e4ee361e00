// The product ids the factory serves and the rule that picks each one's model class.
#include <algorithm>
#include <array>

#include "orsk/product/brallo2.h"
#include "orsk/product/brallo3.h"
#include "orsk/product/brallo4.h"
#include "orsk/product/createmodel.h"
#include "orsk/product/dremo.h"
#include "orsk/product/dremo2.h"
#include "orsk/product/eproductid.h"
#include "orsk/product/lunder.h"
#include "orsk/product/lunder2.h"
#include "orsk/product/lunder3.h"
#include "orsk/product/lunder4.h"
#include "orsk/product/lunder5.h"
#include "orsk/product/lunder6.h"
#include "orsk/product/modelentry.h"
#include "orsk/product/ostra.h"
#include "orsk/product/ostra2.h"
#include "orsk/product/quin.h"
#include "orsk/product/varro4family.h"

namespace Orsk::Product {

namespace {

// A row stores the address of its creating function and does not call it, so the table itself
// builds no model. Only the Varro 4 row gives a third value; the others leave that member at its
// default. A new model needs a row here before FindModelEntry can find it.
const SModelEntry kCatalogue[] = {
    {PRODUCT_DREMO, &CreateModel<CDremo>},
    {PRODUCT_LUNDER, &CreateModel<CLunder>},
    {PRODUCT_BRALLO2, &CreateModel<CBrallo2>},
    {PRODUCT_LUNDER2, &SelectFamily<CLunder2>},
    {PRODUCT_VARRO4, &SelectVarro4Class, &GetVarro4OsRequirements},
    {PRODUCT_VARRO_A1, &CreateModel<CQuin>},
    {PRODUCT_BRALLO3, &CreateModel<CBrallo3>},
    {PRODUCT_LUNDER3, &CreateModel<CLunder3>},
    {PRODUCT_LUNDER4, &CreateModel<CLunder4>},
    {PRODUCT_OSTRA, &CreateModel<COstra>},
    {PRODUCT_DREMO2, &CreateModel<CDremo2>},
    {PRODUCT_LUNDER5, &CreateModelFromMinOS<CLunder5>},
    {PRODUCT_BRALLO4, &CreateModel<CBrallo4>},
    {PRODUCT_OSTRA2, &CreateModel<COstra2>},
    {PRODUCT_LUNDER6, &CreateModel<CLunder6>},
};

} // namespace

// The span looks straight at the static table, so it stays valid for the whole run and nothing is
// copied.
std::span<const SModelEntry> GetModelCatalogue()
{
    return kCatalogue;
}

// Gives a pointer into the static table, which the caller must not delete, or null for an id
// without a row.
const SModelEntry* FindModelEntry(uint32_t productId)
{
    // The search stops at the first match, so a second row with the same id would never be
    // reached.
    const auto found = std::find_if(std::begin(kCatalogue), std::end(kCatalogue),
                                    [productId](const SModelEntry& entry) {
                                        return entry.productId == productId;
                                    });
    // The end test comes first because the end iterator must not be dereferenced.
    return found == std::end(kCatalogue) ? nullptr : &*found;
}

} // namespace Orsk::Product

// The product ids the factory serves and the rule that picks each one's model class.
#include <algorithm>
#include <array>

#include "orsk/product/brallo/brallo.h"
#include "orsk/product/brallo/brallo2.h"
#include "orsk/product/brallo/brallo3.h"
#include "orsk/product/brallo/brallo4.h"
#include "orsk/product/brallo/bralloex.h"
#include "orsk/product/brallo/bralloexpreupnov5.h"
#include "orsk/product/brallo/brallofamily.h"
#include "orsk/product/brallo/brallopreupnov5.h"
#include "orsk/product/brallo/bralloprev400.h"
#include "orsk/product/dremo/dremo.h"
#include "orsk/product/dremo/dremo2.h"
#include "orsk/product/factory/createmodel.h"
#include "orsk/product/factory/eproductid.h"
#include "orsk/product/factory/modelentry.h"
#include "orsk/product/fennik/fennik3.h"
#include "orsk/product/fennik/fennik3family.h"
#include "orsk/product/fennik/fennik3hp.h"
#include "orsk/product/fennik/fennik3preupnov5.h"
#include "orsk/product/fennik/fennik4.h"
#include "orsk/product/fennik/fennik5.h"
#include "orsk/product/fennik/fennik6.h"
#include "orsk/product/lunder/lunder.h"
#include "orsk/product/lunder/lunder2.h"
#include "orsk/product/lunder/lunder3.h"
#include "orsk/product/lunder/lunder4.h"
#include "orsk/product/lunder/lunder5.h"
#include "orsk/product/lunder/lunder6.h"
#include "orsk/product/organ/merk2.h"
#include "orsk/product/organ/merk2d.h"
#include "orsk/product/organ/tolva3.h"
#include "orsk/product/ostra/ostra.h"
#include "orsk/product/ostra/ostra2.h"
#include "orsk/product/varro/quin.h"
#include "orsk/product/varro/varro4family.h"

namespace Orsk::Product {

namespace {

// Within SelectFamily the class order decides the result, because the first class whose minimum is
// met wins. A Fennik 3 on OS 230 misses the 250 of CFennik3 and falls to CFennik3_PreUPNOv5, whose
// minimum is 100; with the two swapped, a unit on OS 300 would stop at the older class.
// SelectFamily with one class, as for PRODUCT_LUNDER2, still lets a development unit through,
// while CreateModelFromMinOS does not. The Fennik 4 row gives probe variant 1 because
// CreateFennik4 refuses the default 0.
const SModelEntry kCatalogue[] = {
    {PRODUCT_BRALLO, &SelectFamily<CBrallo, CBrallo_PreUPNOv5, CBralloPreV400>,
     &GetBralloOsRequirements},
    {PRODUCT_DREMO, &CreateModel<CDremo>},
    {PRODUCT_FENNIK3, &SelectFamily<CFennik3, CFennik3_PreUPNOv5>, &GetFennik3OsRequirements},
    {PRODUCT_BRALLO_EX, &SelectFamily<CBralloEX, CBralloEX_PreUPNOv5>, &GetBralloEXOsRequirements},
    {PRODUCT_MERK2, &CreateModel<CMerk2>},
    {PRODUCT_FENNIK3_HP, &CreateModel<CFennik3HP>},
    {PRODUCT_MERK2D, &CreateModel<CMerk2D>},
    {PRODUCT_LUNDER, &CreateModel<CLunder>},
    {PRODUCT_BRALLO2, &CreateModel<CBrallo2>},
    {PRODUCT_LUNDER2, &SelectFamily<CLunder2>},
    {PRODUCT_FENNIK4, &CreateFennik4, nullptr, 1},
    {PRODUCT_VARRO4, &SelectVarro4Class, &GetVarro4OsRequirements},
    {PRODUCT_VARRO_A1, &CreateModel<CQuin>},
    {PRODUCT_BRALLO3, &CreateModel<CBrallo3>},
    {PRODUCT_FENNIK5, &CreateModelFromMinOS<CFennik5>},
    {PRODUCT_LUNDER3, &CreateModel<CLunder3>},
    {PRODUCT_FENNIK6, &CreateModel<CFennik6>},
    {PRODUCT_LUNDER4, &CreateModel<CLunder4>},
    {PRODUCT_OSTRA, &CreateModel<COstra>},
    {PRODUCT_DREMO2, &CreateModel<CDremo2>},
    {PRODUCT_LUNDER5, &CreateModelFromMinOS<CLunder5>},
    {PRODUCT_BRALLO4, &CreateModel<CBrallo4>},
    {PRODUCT_OSTRA2, &CreateModel<COstra2>},
    {PRODUCT_LUNDER6, &CreateModel<CLunder6>},
    {PRODUCT_TOLVA3, &CreateModel<CTolva3>},
};

} // namespace

// The span views a static table, so it stays valid for the whole run. Nothing sorts the rows: the
// ascending order holds only while new ones are inserted in their place.
std::span<const SModelEntry> GetModelCatalogue()
{
    return kCatalogue;
}

// The result points into the static table, so callers must not free it. Id 56 yields the
// PRODUCT_OSTRA2 row; id 47, which has no row, yields null.
const SModelEntry* FindModelEntry(uint32_t productId)
{
    // A linear search does not depend on the row order. If an id were listed twice, the first row
    // would win and the second would never be found.
    const auto found = std::find_if(std::begin(kCatalogue), std::end(kCatalogue),
                                    [productId](const SModelEntry& entry) {
                                        return entry.productId == productId;
                                    });
    return found == std::end(kCatalogue) ? nullptr : &*found;
}

} // namespace Orsk::Product

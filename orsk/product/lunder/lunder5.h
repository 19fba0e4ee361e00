#pragma once

#include "orsk/product/ostra/ostra2.h"

namespace Orsk::Product {

// The stage piano "Ulvo Lunder 5": the Ostra 2's design with its own file kinds and
// programs in rows of five. Its sample library is sorted into category banks, so a backup
// whose samples were saved unsorted (a "Samples" folder in the sample library) is refused.
class CLunder5 : public COstra2 {
public:
    explicit CLunder5(const SCaps& caps);

    // Bundles of every content version pass; so does a backup with sorted samples.
    EArchiveResult CheckArchiveVersion(bool bundle, const wxString& archive, int archiveVersion) override;
};

} // namespace Orsk::Product

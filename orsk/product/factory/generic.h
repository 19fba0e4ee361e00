#pragma once

#include "orsk/product/productbase.h"

namespace Orsk::Product {

class SPartitionNative;

// The name of the generic product; the factory's placeholder before a connection has it too.
inline constexpr char kProductGeneric[] = "Generic";

// Any instrument whose product id the factory does not know, served only when generic
// products are allowed. It has one partition that takes every file, answers every
// partition lookup with it and refuses no content version.
class CGeneric : public CProductBase {
public:
    explicit CGeneric(const SCaps& caps);

    const SPartition& GetPartition(const wxString& name) const override;
    const SPartition& GetPartitionByIndex(unsigned index) const override;
    bool IsContentVersionSupported(int version) const override;
    void UpdatePartitionIndex(const wxArrayString& listedNames) override;

private:
    SPartitionNative* m_partition;
};

} // namespace Orsk::Product

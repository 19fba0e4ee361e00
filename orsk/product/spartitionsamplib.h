#pragma once

#include "orsk/product/filespec.h"
#include "orsk/product/partitiontexts.h"
#include "orsk/product/spartition.h"

namespace Orsk::Product {

// The sample library, saved in backups. Its lists show a sample's sound category, its
// name without the part after the last "_", and that part as the info column.
class SPartitionSampLib : public SPartition {
public:
    explicit SPartitionSampLib(const CFileSpec& spec);

    wxString FormatCategory(uint32_t category) const override;
    wxString FormatName(const wxString& name) const override;
    wxString FormatInfo(const wxString& name) const override;

    // Older sample formats that the model converts before download: "usmp" and "usmp3"
    // files (type "usmp", any version).
    void AddConvertibleSampleKind();
    void AddConvertibleSample3Kind();
    // Whether a local file's extension (letter case counts) is that of a kind taken after
    // conversion.
    bool IsConvertibleFile(const wxString& path) const;

protected:
    SPartitionSampLib(const CFileSpec& spec, ESampleNameMode mode);

private:
    ESampleNameMode m_nameMode;
};

} // namespace Orsk::Product

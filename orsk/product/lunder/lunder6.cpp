/*
 * Sets up a stage piano entirely through the Ostra 2 base class, supplying only its name, program
 * partition, file kinds, OS versions and backup kind.
 */
#include "orsk/product/lunder/lunder6.h"

#include "orsk/product/filespec.h"
#include "orsk/product/ostra/spartitionprogramuo2.h"

namespace Orsk::Product {

CLunder6::CLunder6(const SCaps& caps)
    : COstra2("Ulvo Lunder 6", caps,
              std::make_unique<SPartitionProgramUO2>(CFileSpec(FileStream::STypeCode("ul6p"))),
              {"ul6pbundle", "ul6l", "ul6t"})
{
    SetOSVersions(100, 100, kNoMaxOSVersion);
    SetBackupKind("ul6b", "Ulvo Lunder 6 Backup");
}

} // namespace Orsk::Product

#include "src/windowlogic/bundleconversion.h"

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"

EBundleConversion ConvertBundleForDownload(Orsk::FileManager::CLocalFilePtr& bundle, bool needsConversion,
                                           const CBundleConverter& convert)
{
    if (!needsConversion)
        return BUNDLE_AS_CHOSEN;
    Orsk::FileManager::CLocalFileCollection in;
    in.Add(bundle);
    Orsk::FileManager::CLocalFileCollection out;
    if (convert(in, out) > 1)
        return BUNDLE_NOT_CONVERTED;
    // A converter may answer success and still have made nothing; there is no file to
    // download then.
    if (out.Size() == 0)
        return BUNDLE_NO_OUTPUT;
    bundle = out.At(0);
    return BUNDLE_CONVERTED;
}

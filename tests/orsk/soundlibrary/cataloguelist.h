/*
 * Gives the tests a complete sound library list as XML text, built by passing one fixed body to
 * ListDocument, so that they read the same entries and can expect exact versions, sizes and
 * categories.
 */
#pragma once

#include <string>

#include "tests/orsk/soundlibrary/libraryfixture.h"

namespace Sorvel::Test {

// A library list of pianos in several versions and formats, a sample, and a second
// library holding a file of the same name: what the catalogue and identification tests
// read.
inline std::string CatalogueList()
{
    // Several entries differ in one detail that a reader of the list must tell apart. Concert 5.3
    // has two files told apart by size_description, and Upright 7.0 is a version that no
    // supported_devices entry covers. The EP's 2097151 KB is 2147482624 bytes, the largest whole
    // number of KB that still fits a signed 32-bit byte count. Copies repeats the file name
    // Concert_5.1.upno under another host, version and size.
    return ListDocument(R"(
<supported_devices>
  <piano version="5" supported_devices="12,13"/>
  <piano version="6" supported_devices="13"/>
  <sample version="1" supported_devices="12"/>
</supported_devices>
<sound_libraries>
  <lib name="Pianos" type="piano">
    <bank name="Grand" category="1,0">
      <instrument name="Concert" description="Big">
        <item version="5.1"><file url="https://h/p/Concert_5.1.upno" size_kb="100"/></item>
        <item version="5.3">
          <file url="https://h/p/Concert_5.3.upno" size_kb="200" size_description="XL"/>
          <file url="https://h/p/Concert_Sml_5.3.upno" size_kb="50" size_description="Sml"/>
        </item>
        <item version="6.0"><file url="https://h/p/Concert_6.0.upno" size_kb="300"/></item>
      </instrument>
      <instrument name="Upright">
        <item version="7.0"><file url="https://h/p/Upright_7.0.upno" size_kb="10"/></item>
      </instrument>
    </bank>
    <bank name="Electric" category="2,5">
      <instrument name="EP">
        <item version="5.0"><file url="https://h/p/EP_5.0.upno" size_kb="2097151"/></item>
      </instrument>
    </bank>
  </lib>
  <lib name="Samples" type="sample">
    <bank name="Strings" category="3,4">
      <instrument name="Violins">
        <item version="1.2"><file url="https://h/s/Violins.usmp" size_kb="20"/></item>
      </instrument>
    </bank>
  </lib>
  <lib name="Copies" type="piano">
    <bank name="Again" category="1,0">
      <instrument name="Second">
        <item version="5.0"><file url="https://other/Concert_5.1.upno" size_kb="1"/></item>
      </instrument>
    </bank>
  </lib>
</sound_libraries>)");
}

} // namespace Sorvel::Test

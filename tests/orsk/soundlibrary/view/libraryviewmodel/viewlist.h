#pragma once

#include <string>

#include "tests/orsk/soundlibrary/libraryfixture.h"

namespace Sorvel::Test {

// The product the view tests browse for: its pianos are of format 5, its samples of 1.
inline constexpr int kViewProduct = 45;

// Pianos in two banks (one in several sizes, one in six), samples in two: files are served at
// "{base}/f/<name>", but "Held" waits for its token "Held.usmp" and "Missing" is not there.
inline std::string ViewList()
{
    return ListDocument(R"(
<supported_devices>
  <piano version="5" supported_devices="45"/>
  <sample version="1" supported_devices="45"/>
</supported_devices>
<sound_libraries>
  <lib name="Pianos" type="piano">
    <bank name="Grand" category="1,0">
      <instrument name="Grand Piano">
        <item version="5.2">
          <file url="{base}/f/Grand_L.upno" size_kb="2048" size_description="L"/>
          <file url="{base}/f/Grand_S.upno" size_kb="1" size_description="S"/>
        </item>
      </instrument>
      <instrument name="Upright">
        <item version="5.0"><file url="{base}/f/Upright.upno" size_kb="2"/></item>
      </instrument>
    </bank>
    <bank name="Electric" category="2,0">
      <instrument name="Six Sizes">
        <item version="5.1">
          <file url="{base}/f/Six_1.upno" size_kb="1" size_description="1"/>
          <file url="{base}/f/Six_2.upno" size_kb="2" size_description="2"/>
          <file url="{base}/f/Six_3.upno" size_kb="3" size_description="3"/>
          <file url="{base}/f/Six_4.upno" size_kb="4" size_description="4"/>
          <file url="{base}/f/Six_5.upno" size_kb="5" size_description="5"/>
          <file url="{base}/f/Six_6.upno" size_kb="6" size_description="6"/>
        </item>
      </instrument>
    </bank>
  </lib>
  <lib name="Samples" type="sample">
    <bank name="Strings" category="3,0">
      <instrument name="Violins">
        <item version="1.2"><file url="{base}/f/Violins.usmp" size_kb="3"/></item>
      </instrument>
    </bank>
    <bank name="Pending" category="4,0">
      <instrument name="Held">
        <item version="1.0"><file url="{base}/_hold/100/2048/Held.usmp" size_kb="2"/></item>
      </instrument>
      <instrument name="Missing">
        <item version="1.0"><file url="{base}/_status/404/Missing.usmp" size_kb="2"/></item>
      </instrument>
    </bank>
  </lib>
</sound_libraries>)");
}

} // namespace Sorvel::Test

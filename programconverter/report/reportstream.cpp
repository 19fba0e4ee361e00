/*
 * Adds a switch to the HTML page that shows or hides table rows. The script sets or removes the
 * class hide-ok on the body, and a style rule hides rows of class hide while it is there. The
 * three overrides depend on one another through these class names and the function name
 * toggleState.
 */
#include "programconverter/report/reportstream.h"

namespace programConverter::htmlReport {

void CReportStream::AddStyle()
{
    WriteStyleRule(".header > div:nth-child(2) {", {"flex-direction: column", "justify-content: end"});
    WriteStyleRule("body.hide-ok .hide {", {"display: none"});
    WriteStyleRule(".switch {", {"position: relative", "display: inline-block", "width: 60px",
                                 "height: 34px"});
    WriteStyleRule(".switch input{ ", {"opacity: 0", "width: 0", "height: 0"});
    WriteStyleRule(".slider {", {"position: absolute", "cursor: pointer", "top: 0", "left: 0",
                                 "right: 0", "bottom: 0", "background-color: #ccc",
                                 "border-radius: 34px"});
    WriteStyleRule(".slider:before {", {"position: absolute", "content: \"\"", "height: 26px",
                                        "width: 26px", "left: 4px", "bottom: 4px",
                                        "background-color: white", "border-radius: 50%"});
    WriteStyleRule("input:checked + .slider {", {"background-color: #8c1a11"});
    // The knob moves from 4 to 4 + 26 = 30 pixels and ends at 56, which leaves the same 4 pixel
    // margin in the 60 pixel track.
    WriteStyleRule("input:checked + .slider:before {",
                   {"-webkit-transform: translateX(26px)", "-ms-transform: translateX(26px)",
                    "transform: translateX(26px)"});
}

void CReportStream::AddHead()
{
    Write("  <script>\n");
    Write("    function toggleState(invoker) {\n");
    Write("      let body = document.getElementsByTagName('body')[0];\n");
    Write("      if (invoker.checked) {\n");
    Write("        body.classList.remove('hide-ok');\n");
    Write("      }\n");
    Write("      else {\n");
    Write("        body.classList.add('hide-ok');\n");
    Write("      }\n");
    Write("    }\n");
    Write("  </script>\n");
}

void CReportStream::AddHeaderContent()
{
    Write("      <div>\n");
    Write("        <h3>All programs</h3>\n");
    Write("        <label class=\"switch\">\n");
    // Checked stands for all rows shown, the state of a body without hide-ok. The slider must
    // directly follow the input for the + selectors to match.
    Write("          <input type=\"checkbox\" checked onclick=\"toggleState(this)\">\n");
    Write("          <span class=\"slider\"></span>\n");
    Write("        </label>\n");
    Write("      </div>\n");
}

} // namespace programConverter::htmlReport

#pragma once

class wxPanel;
class wxWindow;

// The main window's panel of the name BuildMainWindow gave it, with the sizer that takes the
// program's own controls.
wxPanel* FindLayoutPanel(wxWindow& window, const char* name);

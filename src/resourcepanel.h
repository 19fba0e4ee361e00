#pragma once

class wxPanel;
class wxWindow;

// The resource's panel of the window by its name; with destroyChildren its placeholders make
// way for the program's own controls, and its sizer stays to take them.
wxPanel* FindResourcePanel(wxWindow& window, const char* name, bool destroyChildren);

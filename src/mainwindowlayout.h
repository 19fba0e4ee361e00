#pragma once

class wxFrame;

// Creates the main window with its menus, status bar and the panels the window's parts fill
// (the tool bar, the update banner, the tab row, the columns around the pages and the
// progress bar), each found by its name through XRCID as FindLayoutPanel looks for it.
// Built in code: parsing a layout at start cost more than making it.
void BuildMainWindow(wxFrame& frame);

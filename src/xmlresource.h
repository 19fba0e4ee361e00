#pragma once

// Loads the program's resource (main window, menus, dialogs), compiled into the program.
void InitXmlResource();

#pragma once

class wxMenuBar;

// The main window's menus, their items found by the names XRCID knows them by. The menu
// handler then takes out what a run does not offer and enables the rest as the session goes.
wxMenuBar* MakeMainMenuBar();

// The main menu of kestrel: seven entries, a bar moved by Up and Down, F1 for context help.
#pragma once

#include <cstdint>
#include <string_view>

struct Kestrel;

// The entry text of a menu row (7..13), 32 characters; empty for other rows.
std::string_view menuEntryText(int row);

// Runs the menu until the end entry is chosen.
void mainMenuLoop(Kestrel& k);
void drawMainMenu(Kestrel& k);
void writeMenuEntry(Kestrel& k);
void moveMenuBar(Kestrel& k, int delta);

// The two plotting entries: announcement, 1000 ms, then the driver with the current file.
void plotGraphsOfCurrentFile(Kestrel& k);
void plotFieldsOfCurrentFile(Kestrel& k);

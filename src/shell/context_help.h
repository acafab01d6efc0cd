// Context help (F1 in the main menu) and the user instructions entry.
#pragma once

struct Kestrel;

// Draws the framed help panel for a main menu row and returns at once.
void showContextHelp(Kestrel& k, int row);
// The notice of the user instructions entry; consumes one script line.
void showUserInstructions(Kestrel& k);

// The curve selection table: ten curves by fifteen quantities; a mark in cell (r, c) makes
// curve r show column c's quantity, labelled with the mark.
#pragma once

struct Kestrel;

// Runs the selection screen until Enter or Esc (both go on to the table building).
void selectCurves(Kestrel& k);
// Redraws the 10 x 15 visible cells inside the table window, the cursor cell highlighted.
void drawSelectionTable(Kestrel& k, int cursorRow, int cursorColumn);

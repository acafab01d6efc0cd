// The text file viewer: the current file as text, 20 lines a page.
#pragma once

struct Kestrel;

void viewCurrentFile(Kestrel& k);

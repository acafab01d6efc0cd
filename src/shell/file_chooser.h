// The file chooser: a grid of the names matching sc in sd (and below); sets the current file.
#pragma once

struct Kestrel;

void chooseCurrentFile(Kestrel& k);

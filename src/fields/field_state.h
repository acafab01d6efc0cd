// The field driver's members of the program state: the four field slots with their captions,
// kept from one visit to the next.
#pragma once

struct FieldState {};

// The question under each block: page on, put the block into a slot with a caption, or stop
// and draw.
#pragma once

#include <string>

struct FieldVisit;

// quantityLetter, a blank, timeText, a blank and the file's name, cut after 40 characters.
std::string defaultCaption(const FieldVisit& visit);
// The prompt and its key; leaves pendingKey at blank, "0", Esc or Enter.
void offerField(FieldVisit& visit);
// Copies readGrid into slot k (1..4), asks for its caption, shows the legend and reads the key
// that leads on into pendingKey.
void assignFieldSlot(FieldVisit& visit, int slot);

/*
 * Asks what to do with the block just read and leaves the answer in the visit's pendingKey.
 * offerField reads a key; '1' to '4' store the default caption and go on to assignFieldSlot, which
 * copies the grid, may replace the caption and reads the next key itself.
 */
#include "fields/field_selection.h"

#include "fields/field_block.h"
#include "fields/field_visit.h"
#include "platform/code_page_866.h"
#include "platform/printable_name.h"
#include "shell/kestrel.h"

using namespace field_keys;

std::string defaultCaption(const FieldVisit& v) {
  std::string caption(1, static_cast<char>(quantityLetter(v.quantityCode)));
  caption += ' ';
  caption += v.k.state.fields.timeText;
  caption += ' ';
  caption += screenName(v.k.state.display.sf);
  if (caption.size() > 40) caption.resize(40);
  return caption;
}

void offerField(FieldVisit& v) {
  auto& console = v.k.console();
  console.write("1,2,3,4 - обработать, <ENTER> - листание "_dos);
  console.write("<пробел> - построить"_dos);
  console.endLine();
  v.pendingKey = v.k.script.readScriptKey();
  const std::string caption = defaultCaption(v);
  if (v.pendingKey >= '1' && v.pendingKey <= '4') {
    const int slot = v.pendingKey - '0';
    v.k.state.fields.fieldCaptions[static_cast<std::size_t>(slot - 1)] = caption;
    assignFieldSlot(v, slot);
  }
  // Applies to the key read in assignFieldSlot too: a '2' pressed there becomes Enter and does not
  // fill a second slot.
  if (v.pendingKey != kSpace && v.pendingKey != kPseudo && v.pendingKey != kEsc)
    v.pendingKey = kEnter;
}

void assignFieldSlot(FieldVisit& v, int slot) {
  auto& console = v.k.console();
  FieldState& fields = v.k.state.fields;
  const auto index = static_cast<std::size_t>(slot - 1);
  console.clearWindow();
  FieldGrid& grid = fields.fieldSlots[index];
  // Only the MM by NN part is copied; elements of the slot beyond it keep their old values.
  for (int r = 1; r <= v.MM; ++r)
    for (int c = 1; c <= v.NN; ++c) grid(r, c) = v.readGrid(r, c);
  console.write(" Какой информацией хотите сопроводить поле?"_dos);
  console.endLine();
  console.write(" Введите строку (не более 20 символов)"_dos);
  console.endLine();
  // Enter keeps the caption offerField stored. Any other key starts the line input and is not
  // itself added to the caption here.
  if (v.k.script.readScriptKey() != kEnter) {
    fields.fieldCaptions[index] = v.k.script.readScriptText(255);
    v.k.script.skipScriptLine();
  }
  fields.fieldSlotUsed[index] = true;
  for (std::string_view line :
       {" <ПРОБЕЛ> - построение полей    "_dos, " \"0\" - постpоение псевдополей   "_dos,
        " <Esc> - окончание пpосмотpа    "_dos, " <ENTER> - пpодолжение пpосмотpа"_dos}) {
    console.write(line);
    console.endLine();
  }
  v.pendingKey = v.k.script.readScriptKey();
}

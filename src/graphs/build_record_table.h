// Building the table of records from a result file's body, with the curves carried over
// from the previous table by record position.
#pragma once

#include <cstdint>
#include <string>

#include "graphs/record_table.h"

namespace dos {
class TextFile;
}
struct Kestrel;

// Reads the body from the stream's position (after the header) into a new table, writing
// " Создано N записей" on row 8 for every record. On success the new table replaces
// recordTable and every marked curve is flagged as carried over for the next visit. When the
// body cannot be read, or no memory can be had, the failure is reported (one wait) and false
// is returned: recordTable and the selection are left as they were.
bool buildRecordTable(Kestrel& k, dos::TextFile& file, const std::string& path,
                      RecordTable&& fresh = RecordTable());

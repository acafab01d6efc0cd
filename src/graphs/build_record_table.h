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

// Reads the body from the stream's position (after the header) into a new table, with
// " Создано N записей" on row 8 as the records come (the count of every record at the end).
// Large bodies are read in chunks by the machine's threads, with the same result. On success
// the new table replaces recordTable and every marked curve is flagged as carried over for
// the next visit. A last record cut off at the very end of the file (the solver still
// writing) is left out, with a line that says so. When the body cannot be read, or no memory
// can be had, the failure is reported (one wait) and false is returned: recordTable and the
// selection are left as they were.
bool buildRecordTable(Kestrel& k, dos::TextFile& file, const std::string& path);

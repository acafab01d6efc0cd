// The table view: the file's header, then one line per record (its time and the values of
// the owned columns), page by page.
#pragma once

#include <string>

struct Kestrel;
struct ResultHeader;
class RecordTable;

void showRecordTable(Kestrel& k, const ResultHeader& header, const std::string& path,
                     const RecordTable& table);

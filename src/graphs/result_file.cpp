#include "graphs/result_file.h"

#include "platform/text_file.h"
#include "shell/kestrel.h"
#include "shell/open_failure.h"

// Not built yet: the graphs work fills these in.
BodyLineKind classifyBodyLine(std::uint8_t, std::uint8_t) { return BodyLineKind::Other; }

bool openResultFile(Kestrel& k, dos::TextFile& file, const std::string& path) {
  const int result = file.open(k.machine.files, path);
  if (result == 0) return true;
  reportOpenFailure(k, result);
  return false;
}

bool readAndShowResultHeader(Kestrel&, dos::TextFile&, const std::string&, bool, ResultHeader&) {
  return false;
}

void waitForHeaderConfirmation(Kestrel&) {}

void reportReadFailure(Kestrel&, const std::string&, std::uint64_t, const std::string&) {}

// make_result_file PATH RECORDS: writes a result file of that many time records.
#include <cstdio>
#include <cstdlib>

#include "result_file_generator.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_result_file PATH RECORDS\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long long records = std::strtoull(argv[2], &end, 10);
  if (*end != '\0') {
    std::fprintf(stderr, "make_result_file: RECORDS must be a whole number\n");
    return 2;
  }
  if (!result_file_generator::writeResultFile(argv[1], records)) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}

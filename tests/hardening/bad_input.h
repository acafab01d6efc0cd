// Runs a program of the suite on a folder of bad input and tells what it did: its exit status,
// the screens it showed, and whether any file of the folder changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hardening {

// One thing in the folder: a file with its bytes, a folder where a file is expected, a file
// without read permission, a file of many zero bytes that takes no disk (sparse), a symbolic
// link (bytes: where it points), a FIFO, or a folder nobody may enter.
struct Entry {
  enum Kind { File, Folder, Unreadable, Sparse, Link, Fifo, Locked } kind = File;
  std::string name;
  std::string bytes;
  std::uint64_t size = 0;  // Sparse only
};
Entry file(std::string name, std::string bytes);
Entry folder(std::string name);
Entry unreadable(std::string name, std::string bytes);
Entry sparse(std::string name, std::uint64_t size);
Entry link(std::string name, std::string target);
Entry fifo(std::string name);
Entry locked(std::string name);

// Makes the entry below root (its parent folders too). A Locked folder gets its mode last:
// lay the entries inside it first.
void lay(const std::filesystem::path& root, const Entry& e);

// Every path below root with a checksum of what it is: a file's bytes (of a huge one its size,
// ends and time), a link's target, a folder's or a FIFO's mode. Links are never followed and
// nothing but plain files is opened.
std::map<std::string, std::uint64_t> folderChecksums(const std::filesystem::path& root);

enum class Program { Kestrel, Viewer };

struct Outcome {
  int status = 0;
  std::string stopLine;              // the run-time stop's line, empty without one
  std::vector<std::string> screens;  // every text screen shown at a wait, and the last one
  bool filesUnchanged = false;
  // True when some screen holds the text (UTF-8), which may run on from one row to the next.
  bool showed(const std::string& text) const;
};

// Runs kestrel (its key script is the folder's protokol.dem, the current file RUN.DAT) or
// the slide viewer plover_a (the keys as given) on a folder holding the entries.
Outcome runOnFolder(Program program, const std::vector<Entry>& entries,
                    const std::string& keys = {});

}  // namespace hardening

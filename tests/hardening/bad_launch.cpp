/*
 * Starts a built program as a child process on a prepared folder and gathers how it ended. The
 * entries are laid first, given to an ordinary user when the test runs as root, and summed up in
 * checksums. The child then sets its folder, streams, limits and user before exec, while the
 * parent waits, reads the captured errors and takes the checksums again. Nothing may touch the
 * folder between the two checksums but the program itself.
 */
#include "hardening/bad_launch.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "support/files.h"

namespace hardening {

namespace fs = std::filesystem;

namespace {

constexpr uid_t kOrdinaryUser = 65534;  // nobody
constexpr unsigned kMostSeconds = 60;

// As root the child becomes an ordinary user, who must own what the test laid out.
void handOver(const fs::path& folder) {
  if (::geteuid() != 0) return;
  std::error_code ec;
  // lchown changes a link itself; chown would follow it and change the owner of its target.
  [[maybe_unused]] int ignored = ::lchown(folder.c_str(), kOrdinaryUser, kOrdinaryUser);
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    ignored = ::lchown(it->path().c_str(), kOrdinaryUser, kOrdinaryUser);
}

}  // namespace

LaunchOutcome launchOnFolder(const Launch& launch, const fs::path& folder) {
  LaunchOutcome out;
  // Built before the tests.
  const std::string program = launch.program == "kestrel" ? KESTREL_PROGRAM : PLOVER_A_PROGRAM;
  for (const Entry& e : launch.entries)
    if (e.kind != Entry::Locked) lay(folder, e);
  for (const Entry& e : launch.entries)
    if (e.kind == Entry::Locked) lay(folder, e);
  handOver(folder);
  out.before = folderChecksums(folder);

  // Both helper files lie beside the folder, so they show up neither in the checksums nor to the
  // program.
  const fs::path errorsPath = folder.string() + ".stderr";
  const fs::path inputPath = folder.string() + ".stdin";
  std::ofstream(inputPath, std::ios::binary) << launch.input;
  std::vector<std::string> args = {program};
  args.insert(args.end(), launch.args.begin(), launch.args.end());
  // These pointers lead into the strings of args, which must not change any more before exec.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // O_CLOEXEC closes this descriptor at exec, but the copies made by dup2 lack the flag and stay
  // open as 0, 1 and 2.
  const int errorsFd = ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int nullFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  const int inputFd = ::open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (errorsFd < 0 || nullFd < 0 || inputFd < 0) {
    ADD_FAILURE() << "cannot set up the standard streams";
    return out;
  }
  const bool root = ::geteuid() == 0;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(nullFd, 1);
    if (launch.stdinClosed)
      ::close(0);
    else
      ::dup2(inputFd, 0);
    if (launch.stderrClosed)
      ::close(2);
    else
      ::dup2(errorsFd, 2);
    if (launch.fileSizeLimit > 0) {
      const rlimit limit{launch.fileSizeLimit, launch.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::alarm(kMostSeconds);
    // Groups go before the user: after setuid the process has no right left to change them.
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUser) != 0 ||
                 ::setuid(kOrdinaryUser) != 0))
      ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(errorsFd);
  ::close(nullFd);
  ::close(inputFd);
  int raw = 0;
  while (pid > 0 && ::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  out.errors = testing_support::readFile(errorsPath);
  fs::remove(errorsPath);
  fs::remove(inputPath);
  out.after = folderChecksums(folder);
  return out;
}

}  // namespace hardening

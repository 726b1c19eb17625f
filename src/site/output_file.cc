// Temporary file, flush, rename; and whole-file reading.
#include "site/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace kelp {
namespace {

// Cleanup covers interrupt, termination and hang-up; gPrevious keeps the three earlier
// dispositions in the same order.
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The path the handler removes; written before the handler is installed.
char gPendingPath[PATH_MAX];
// Set only after gPendingPath is complete, so the handler never unlinks a half-written path.
volatile sig_atomic_t gPending = 0;
struct sigaction gPrevious[3];

// Removes the pending file, restores the default action and raises the signal again, so the
// process still ends as that signal would have ended it.
void RemoveAndReraise(int sig) {
  if (gPending != 0) unlink(gPendingPath);
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

RemoveOnSignal::RemoveOnSignal(const std::string& path) {
  // A path that does not fit in gPendingPath installs no handler.
  if (path.size() >= sizeof gPendingPath) return;
  path.copy(gPendingPath, path.size());
  gPendingPath[path.size()] = '\0';
  gPending = 1;
  struct sigaction action = {};
  action.sa_handler = RemoveAndReraise;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < 3; ++i) sigaction(kCleanupSignals[i], &action, &gPrevious[i]);
}

// Restores the saved handlers before clearing gPending. A single global slot holds the path, so
// one file is covered at a time.
RemoveOnSignal::~RemoveOnSignal() {
  if (gPending == 0) return;
  for (size_t i = 0; i < 3; ++i) sigaction(kCleanupSignals[i], &gPrevious[i], nullptr);
  gPending = 0;
}

// Compares device and inode, so two paths that name the same file through links match. A path that
// cannot be stat'ed matches nothing.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool WriteFileAtomically(const std::string& path,
                         std::span<const uint8_t> bytes, std::string* error) {
  // The temporary file sits beside path, so the rename stays within one filesystem and replaces
  // the target in one step.
  std::string tmp = path + ".tmp-XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) {
    *error = "cannot create a temporary file next to " + path + ": " +
             std::strerror(errno);
    return false;
  }
  RemoveOnSignal cleanup(tmp);
  // umask can only be read by setting it, so it is set and then put back. mkstemp creates the file
  // as 0600, and chmod to 0666 minus the mask gives a new file's usual permissions, for example
  // 0644 for mask 022.
  const mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0;
  size_t done = 0;
  // write may store fewer bytes than asked. The loop continues from done, retries after EINTR, and
  // treats a zero return as failure.
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The errno of the first failing step is kept, since later calls overwrite errno. fsync makes
  // the data durable before the rename makes it visible under path.
  int savedErrno = errno;
  ok = ok && fsync(fd) == 0;
  if (!ok) savedErrno = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  // A rename failure is reported with its own errno, and earlier failures with savedErrno. In
  // either case the temporary file is removed.
  if (ok && rename(tmp.c_str(), path.c_str()) == 0) return true;
  *error = "cannot write " + path + ": " +
           std::strerror(ok ? errno : savedErrno);
  unlink(tmp.c_str());
  return false;
}

bool ReadWholeFile(const std::string& path, size_t maxBytes,
                   std::vector<uint8_t>* out, std::string* error) {
  // Opened without blocking, so that a FIFO cannot stall the open before
  // its type is known; a regular file is then read normally.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *error = path + " is not a regular file";
    return false;
  }
  // Switches back to blocking reads once the file is known to be regular.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // The limit is reported in MiB; for example, 16777216 bytes is shown as 16.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    close(fd);
    *error = path + " is larger than " + std::to_string(maxBytes >> 20) + " MiB";
    return false;
  }
  out->resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  int readErrno = 0;
  // Reads until the size fstat reported, retrying after EINTR. An early end of file leaves done
  // short and becomes an error with no errno.
  while (done < out->size()) {
    const ssize_t n = read(fd, out->data() + done, out->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) readErrno = errno;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  if (done != out->size()) {
    *error = "cannot read " + path + ": " +
             (readErrno != 0 ? std::strerror(readErrno) : "the file got shorter");
    out->clear();
    return false;
  }
  return true;
}

bool ReadInputFile(const std::string& path, const std::string& output,
                   size_t maxBytes, std::vector<uint8_t>* out,
                   std::string* error) {
  // An output that does not exist yet fails stat in SameFile, so the read goes ahead.
  if (!output.empty() && SameFile(path, output)) {
    *error = "the output " + output + " is one of the inputs (" + path +
             "); write the KLB elsewhere";
    return false;
  }
  return ReadWholeFile(path, maxBytes, out, error);
}

}  // namespace kelp

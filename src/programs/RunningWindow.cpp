#include "programs/RunningWindow.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace vodaraded {

bool WindowIsRunning() {
  // Where the window's lock may be, as Qt names the runtime folder: the
  // environment's, else the one Qt makes in /tmp, else /tmp itself.
  std::vector<std::string> folders;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) folders.emplace_back(runtime);
  if (const passwd* user = getpwuid(getuid())) folders.push_back(std::string("/tmp/runtime-") + user->pw_name);
  const char* temp = std::getenv("TMPDIR");
  folders.emplace_back(temp && *temp ? temp : "/tmp");
  const std::string name = "/Vodaraded-" + std::to_string(getuid()) + ".instance.lock";
  for (const auto& folder : folders) {
    const int fd = ::open((folder + name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    if (held) return true;
  }
  return false;
}

}  // namespace vodaraded

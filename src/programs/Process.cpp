/*
 * Readies the process for file work: standard descriptors first, then SIGXFSZ.
 */
#include "programs/Process.h"

#include <csignal>

#include "files/StandardStreams.h"

namespace vodaraded {

void PrepareProcess() {
  OpenStandardStreams();
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace vodaraded

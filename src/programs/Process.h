#pragma once

namespace vodaraded {

// What every program does first: descriptors 0, 1 and 2 are open (on
// /dev/null where they were closed), and a file-size limit makes a write
// fail with EFBIG, which is reported like any failed write, instead of
// ending the program while it keeps a file.
void PrepareProcess();

}  // namespace vodaraded

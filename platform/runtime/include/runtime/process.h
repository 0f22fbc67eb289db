// What a command-line program of the platform does before anything else.
#pragma once

namespace rtl {

// A descriptor 0-2 left closed by the caller would be taken by the next file opened (a database
// file, libpq's socket) and the program's output written into it: each becomes /dev/null, opened
// for reading only, so a write there fails as on any unwritable output. A file size limit kills
// by SIGXFSZ unless it is ignored; ignored, a write past it fails with EFBIG and the program ends
// as on any failed write (message, status 1, no file left). Call first thing in main.
void SaneStartUp();

}  // namespace rtl

// Shared libraries a run loads only when it needs them (the PostgreSQL backend), so that a run
// that does not need them does not pay for loading them (and libpq) at start-up.
#pragma once

#include <string>

namespace rtl {

// Loads `file` (a bare file name such as "libvael_dataaccess_pg.so") from the folder this runtime library
// was loaded from, where the build and an installation put every library of the system, and
// gives the address of its symbol `symbol`. Loaded once per process and kept until exit
// (RTLD_NOW | RTLD_LOCAL). A library or symbol that cannot be found raises rtl::Exception
// naming the library and the loader's reason ("libpq.so.5: cannot open shared object file").
void* LibrarySymbol(const std::string& file, const std::string& symbol);

}  // namespace rtl

// The PostgreSQL backend lives in its own library (libvael_dataaccess_pg.so, with libpq), loaded
// the first time a run asks for PostgreSQL; these are the entries the data layer looks up in it.
#pragma once

#include <memory>
#include <string>

#include "dataaccess/connection.h"

namespace korm::detail {

inline constexpr const char* kPgLibrary = "libvael_dataaccess_pg.so";
inline constexpr const char* kPgOpenSymbol = "vael_pg_open";
inline constexpr const char* kPgRedactSymbol = "vael_pg_redact";

// Results go to out-parameters: errors pass as exceptions (rtl::EDatabaseError) like any call.
using TPgOpen = void (*)(const std::string& conninfo, std::shared_ptr<TConnection>& out);
using TPgRedact = void (*)(const std::string& conninfo, std::string& out);

}  // namespace korm::detail

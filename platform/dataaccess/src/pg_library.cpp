// OpenPostgreSQL and RedactConnInfo call into the PostgreSQL library, loaded on first use, so
// that a run on a SQLite file never loads libpq.
#include "dataaccess/connection.h"
#include "pg_entry.h"
#include "runtime/library.h"

namespace korm {

std::string RedactConnInfo(const std::string& conninfo) {
    static const auto redact =
        reinterpret_cast<detail::TPgRedact>(rtl::LibrarySymbol(detail::kPgLibrary, detail::kPgRedactSymbol));
    std::string out;
    redact(conninfo, out);
    return out;
}

std::shared_ptr<TConnection> OpenPostgreSQL(const std::string& conninfo) {
    static const auto open =
        reinterpret_cast<detail::TPgOpen>(rtl::LibrarySymbol(detail::kPgLibrary, detail::kPgOpenSymbol));
    std::shared_ptr<TConnection> out;
    open(conninfo, out);
    return out;
}

}  // namespace korm

// Connecting to PostgreSQL with libpq, for the programs and backends that link it (the data
// layer's PostgreSQL backend, vael-demo-db); header-only so that the data layer itself needs no
// libpq.
#pragma once

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "dataaccess/connection.h"

namespace korm {

// Connects with the bounds of BoundedWaits, each unless the connection text (or
// PGCONNECT_TIMEOUT, for connect_timeout) gives it: a silent server or a vanished peer does not
// keep the program waiting for ever. The result is libpq's, to be checked with PQstatus.
inline PGconn* ConnectBounded(const std::string& conninfo) {
    std::vector<std::string> given;
    char* err = nullptr;
    if (PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err)) {
        for (auto* o = opts; o->keyword; ++o)
            if (o->val && *o->val) given.emplace_back(o->keyword);
        PQconninfoFree(opts);
    }
    if (err) PQfreemem(err);
    if (const char* env = std::getenv("PGCONNECT_TIMEOUT"); env && *env) given.emplace_back("connect_timeout");
    std::vector<const char*> keys{"dbname"}, values{conninfo.c_str()};
    for (const auto& [key, value] : korm::BoundedWaits()) {
        if (std::find(given.begin(), given.end(), key) != given.end()) continue;
        keys.push_back(key);
        values.push_back(value);
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return PQconnectdbParams(keys.data(), values.data(), 1);
}

}  // namespace korm

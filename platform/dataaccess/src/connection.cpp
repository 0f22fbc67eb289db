#include "dataaccess/connection.h"

#include <mutex>

namespace korm {

namespace {
std::mutex gDefaultLock;
std::shared_ptr<TConnection> gDefault;
// Read on every query without a lock: tests set it between runs, never during one.
TStatementHook gHook;
}  // namespace

void SetStatementHook(TStatementHook hook) { gHook = std::move(hook); }

void NoteStatement(TConnection& conn, const std::string& sql, const rtl::VariantArray& values) {
    if (gHook) gHook(conn, sql, values);
}

std::unique_ptr<TnClientDataSet> TConnection::Query(const std::string& sql, const rtl::VariantArray& params) {
    auto ds = std::make_unique<TnClientDataSet>();
    Query(sql, params, *ds, TLoadMode::Define);
    return ds;
}

std::shared_ptr<TConnection> OpenConnection(const std::string& db) {
    if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0 || db.find('=') != std::string::npos)
        return OpenPostgreSQL(db);
    return OpenSQLite(db);
}

void SetDefaultConnection(std::shared_ptr<TConnection> conn) {
    std::lock_guard<std::mutex> g(gDefaultLock);
    gDefault = std::move(conn);
}

std::shared_ptr<TConnection> DefaultConnection() {
    std::lock_guard<std::mutex> g(gDefaultLock);
    return gDefault;
}

}  // namespace korm

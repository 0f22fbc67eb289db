// Database connections: one abstract interface with two real backends, SQLite (a file path,
// opened read-only) and PostgreSQL (a libpq URI or key=value string). One connection serves a
// whole run; it is set once as the process default and used whenever a call names none.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "dataset/dataset.h"
#include "runtime/core.h"

namespace korm {

// How a result is poured into a dataset.
enum class TLoadMode {
    Define,  // fields are (re)defined from the result's columns
    Reset,   // the dataset keeps its fields, positions and index (a refresh); values are
             // converted to the existing field types
};

class TConnection : public std::enable_shared_from_this<TConnection> {
public:
    virtual ~TConnection() = default;
    // "SQLite" or "PostgreSQL".
    virtual std::string BackendName() const = 0;
    // Runs a SELECT whose parameters are "?" markers, one value per marker in order, and fills
    // `out` (LoadBegin or LoadReset, LoadRow per row, LoadEnd). Database errors raise
    // rtl::EDatabaseError with the server's message.
    virtual void Query(const std::string& sql, const rtl::VariantArray& params, TnClientDataSet& out,
                       TLoadMode mode = TLoadMode::Define) = 0;
    // Same, into a new dataset.
    std::unique_ptr<TnClientDataSet> Query(const std::string& sql, const rtl::VariantArray& params = {});
};

// "postgresql://..." or "postgres://..." or any text holding '=' -> PostgreSQL; anything else is
// a SQLite file path (opened read-only; a missing file raises an error naming it).
std::shared_ptr<TConnection> OpenConnection(const std::string& db);
std::shared_ptr<TConnection> OpenSQLite(const std::string& path);
std::shared_ptr<TConnection> OpenPostgreSQL(const std::string& conninfo);

// The conninfo with any password removed, safe to print.
std::string RedactConnInfo(const std::string& conninfo);

// Sees every statement a connection is about to run: its text with "?" markers and the values
// bound to them, as the backend receives them. One hook for the process, for tests that check
// what a run sends (the plan test); an empty function removes it. Set it while no query runs.
using TStatementHook = std::function<void(TConnection& conn, const std::string& sql, const rtl::VariantArray& values)>;
void SetStatementHook(TStatementHook hook);
// Called by each backend's Query before it runs the statement.
void NoteStatement(TConnection& conn, const std::string& sql, const rtl::VariantArray& values);

void SetDefaultConnection(std::shared_ptr<TConnection> conn);
// The default connection; nullptr when none was set.
std::shared_ptr<TConnection> DefaultConnection();

}  // namespace korm

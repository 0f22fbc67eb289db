// Database connections: one abstract interface with two real backends, SQLite (a file path,
// opened read-only) and PostgreSQL (a libpq URI or key=value string). One connection serves a
// whole run; it is set once as the process default and used whenever a call names none.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    // From here until the connection closes, every query reads the database as it stood now,
    // whatever other programs commit meanwhile: one read-only repeatable-read transaction on
    // PostgreSQL, one read transaction on SQLite (a file in WAL mode lets writers go on; in
    // the older journal modes a writer waits until the connection closes).
    virtual void BeginSnapshot() = 0;
};

// "postgresql://..." or "postgres://..." -> PostgreSQL; an existing file -> SQLite, whatever
// its name holds; any other text holding '=' -> PostgreSQL; anything else is a SQLite file path
// (opened read-only; a missing file raises an error naming it).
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

// Every form in which the password typed in a connection text may come back in a message:
// as typed and percent-decoded or unquoted, from the user information of a URI (also a
// mistyped one, and one inside a dbname) and from "password=" in a key=value text or a URI
// query. Generous on purpose: a form that is no password only costs a "***" too many.
std::vector<std::string> PasswordForms(const std::string& conninfo);
// `text` with each of the PasswordForms of `conninfo` replaced by "***": what any message
// that may quote a connection text goes through before it is shown.
std::string ScrubPassword(std::string text, const std::string& conninfo);

// libpq waits for ever by default: on a server that accepts and never answers, and on a peer
// that vanished mid-query. These options, each unless the connection text (or
// PGCONNECT_TIMEOUT for connect_timeout) gives it, make connecting give up after 10 seconds
// and TCP keepalives find a dead peer within about two minutes. Both programs use them.
const std::vector<std::pair<const char*, const char*>>& BoundedWaits();

void SetDefaultConnection(std::shared_ptr<TConnection> conn);
// The default connection; nullptr when none was set.
std::shared_ptr<TConnection> DefaultConnection();

}  // namespace korm

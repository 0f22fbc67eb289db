// SQLite backend: the file is opened read-only; column types come from the declared type of a
// table column and, for computed columns, from their expression and their values (see
// ExpressionTypes and InferType).
#include <sqlite3.h>
#include <sys/stat.h>

#include <unordered_map>

#include "dataaccess/connection.h"
#include "exprtype.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"
#include "values.h"

namespace korm {

namespace {

constexpr int kBusyTimeoutMs = 10000;

class TSQLiteConnection final : public TConnection {
public:
    explicit TSQLiteConnection(const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            throw rtl::EDatabaseError("Banco de dados SQLite não encontrado: '" + path + "'");
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            const std::string msg = db_ ? sqlite3_errmsg(db_) : "sem memória";
            sqlite3_close(db_);
            db_ = nullptr;
            throw rtl::EDatabaseError("Não foi possível abrir o banco SQLite '" + path + "': " + msg);
        }
        // Another program committing to the file locks it for a moment: wait for it rather
        // than fail at once with "database is locked".
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // A report's joins look up the same index and table pages again and again: a cache of
        // 32 MiB instead of 2 MiB keeps them (measured 5% on the conference list). The file is
        // not memory-mapped: mapped pages count as the program's own memory, which grew by the
        // size of what the query read (a 1 GiB company: 49 MB to 243 MB) for about the same time.
        sqlite3_exec(db_, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
        // SQLite's own upper() and lower() change ASCII letters only; ours also change accented
        // letters, as PostgreSQL does in a UTF-8 database ("upper(x) like '%AÇÃO%'").
        for (auto [name, fn] : {std::pair{"upper", &Upper}, std::pair{"lower", &Lower}})
            sqlite3_create_function(db_, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fn, nullptr, nullptr);
    }
    ~TSQLiteConnection() override {
        for (auto& [text, st] : statements_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }

    std::string BackendName() const override { return "SQLite"; }

    // A deferred transaction takes its snapshot at its first read, so the schema is read at
    // once. Each statement going back reset (TStatement) does not end it: only the closing
    // connection does, which rolls back a transaction that wrote nothing.
    void BeginSnapshot() override {
        if (sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail("abrir a transação de leitura");
    }

    void Query(const std::string& sql, const rtl::VariantArray& params, TnClientDataSet& out, TLoadMode mode) override {
        NoteStatement(*this, sql, params);
        TStatement stmt(*this, sql);
        sqlite3_stmt* raw = stmt.get();
        const int nParams = sqlite3_bind_parameter_count(raw);
        if (nParams != static_cast<int>(params.size()))
            throw rtl::EDatabaseError("O SQL tem " + std::to_string(nParams) + " parâmetros e foram dados " +
                                      std::to_string(params.size()) + " valores");
        for (int i = 0; i < nParams; ++i) Bind(raw, i + 1, params[static_cast<std::size_t>(i)]);

        const int width = sqlite3_column_count(raw);
        std::vector<TFieldDef> defs;
        bool allTyped = true;
        for (int c = 0; c < width; ++c) {
            const char* decl = sqlite3_column_decltype(raw, c);
            defs.push_back(detail::TypeFromDeclared(sqlite3_column_name(raw, c), decl ? decl : ""));
            allTyped = allTyped && defs.back().DataType != TFieldType::ftUnknown;
        }
        std::vector<rtl::Variant> cells;
        std::unique_ptr<detail::TRowLoader> loader;
        if (allTyped) loader = std::make_unique<detail::TRowLoader>(out, defs, mode);
        for (;;) {
            const int rc = sqlite3_step(raw);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) Fail("executar a consulta");
            if (loader) {
                loader->BeginRow();
                for (int c = 0; c < width; ++c) {
                    const auto col = static_cast<std::size_t>(c);
                    switch (sqlite3_column_type(raw, c)) {
                    case SQLITE_INTEGER: loader->Int(col, sqlite3_column_int64(raw, c)); break;
                    case SQLITE_FLOAT: loader->Float(col, sqlite3_column_double(raw, c)); break;
                    case SQLITE_NULL: break;
                    default: {
                        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
                        loader->Text(
                            col, std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, c))));
                    }
                    }
                }
            } else {
                for (int c = 0; c < width; ++c) cells.push_back(Cell(raw, c));
            }
        }
        if (!loader) {
            // Computed columns: the type their expression gives, widened by what their values show
            // (an empty result has only the expression to go by).
            const std::size_t w = static_cast<std::size_t>(width);
            const auto& fromText = ExpressionTypes(sql, w);
            for (std::size_t c = 0; c < w; ++c)
                if (defs[c].DataType == TFieldType::ftUnknown) {
                    const std::string name = defs[c].Name;
                    defs[c] = detail::MergeComputedType(fromText[c], detail::InferType(cells, c, w));
                    defs[c].Name = name;
                }
            loader = std::make_unique<detail::TRowLoader>(out, defs, mode);
            for (std::size_t i = 0; w && i < cells.size(); i += w) loader->Row(&cells[i]);
        }
        loader->End();
    }

private:
    // A prepared statement lent for one query. Statements are kept per text, so a refresh of the
    // same query (a report's per-establishment reload) does not compile it again; each goes
    // back reset, with no values bound, which also ends its read of the file.
    class TStatement {
    public:
        TStatement(TSQLiteConnection& conn, const std::string& sql) {
            auto it = conn.statements_.find(sql);
            if (it != conn.statements_.end() && !sqlite3_stmt_busy(it->second)) {
                st_ = it->second;
                kept_ = true;
                return;
            }
            if (sqlite3_prepare_v2(conn.db_, sql.c_str(), static_cast<int>(sql.size()), &st_, nullptr) != SQLITE_OK)
                conn.Fail("preparar a consulta");
            if (!st_) throw rtl::EDatabaseError("Texto SQL vazio");
            if (it == conn.statements_.end()) {
                if (conn.statements_.size() >= kKeptStatements) conn.ForgetStatements();
                conn.statements_.emplace(sql, st_);
                kept_ = true;
            }
        }
        ~TStatement() {
            if (kept_) {
                sqlite3_reset(st_);
                sqlite3_clear_bindings(st_);
            } else {
                sqlite3_finalize(st_);
            }
        }
        TStatement(const TStatement&) = delete;
        TStatement& operator=(const TStatement&) = delete;
        sqlite3_stmt* get() const { return st_; }

    private:
        sqlite3_stmt* st_ = nullptr;
        bool kept_ = false;
    };

    static constexpr std::size_t kKeptStatements = 64;

    void ForgetStatements() {
        for (auto it = statements_.begin(); it != statements_.end();)
            if (sqlite3_stmt_busy(it->second)) {
                ++it;
            } else {
                sqlite3_finalize(it->second);
                it = statements_.erase(it);
            }
    }

    static void CaseMap(sqlite3_context* ctx, sqlite3_value* arg, std::string (*map)(const std::string&)) {
        if (sqlite3_value_type(arg) == SQLITE_NULL) return sqlite3_result_null(ctx);
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(arg));
        const std::string out = map(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(arg))));
        sqlite3_result_text(ctx, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
    }
    static void Upper(sqlite3_context* ctx, int, sqlite3_value** argv) { CaseMap(ctx, argv[0], rtl::AnsiUpperCase); }
    static void Lower(sqlite3_context* ctx, int, sqlite3_value** argv) { CaseMap(ctx, argv[0], rtl::AnsiLowerCase); }

    // Kept per text: a report that refreshes one query per row would otherwise compile the
    // probes of its computed columns again every time.
    const std::vector<TFieldDef>& ExpressionTypes(const std::string& sql, std::size_t width) {
        auto it = expressionTypes_.find(sql);
        if (it == expressionTypes_.end()) {
            if (expressionTypes_.size() >= 256) expressionTypes_.clear();
            it = expressionTypes_
                     .emplace(sql, detail::ExpressionTypes(sql, width,
                                                           [this](const std::string& s) { return DeclaredType(s); }))
                     .first;
        }
        return it->second;
    }

    // Declared type of the one column of a SELECT, found by compiling it (it is never run).
    std::string DeclaredType(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) == SQLITE_OK && st &&
            sqlite3_column_count(st) == 1)
            if (const char* d = sqlite3_column_decltype(st, 0)) out = d;
        sqlite3_finalize(st);
        return out;
    }

    [[noreturn]] void Fail(const char* what) {
        throw rtl::EDatabaseError(std::string("Erro do SQLite ao ") + what + ": " + sqlite3_errmsg(db_));
    }

    static rtl::Variant Cell(sqlite3_stmt* st, int c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(st, c));
        case SQLITE_FLOAT: return sqlite3_column_double(st, c);
        case SQLITE_NULL: return {};
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
        }
        }
    }

    // Dates bind as the text the database stores: 'YYYY-MM-DD' without a time part, else
    // 'YYYY-MM-DD HH:MM:SS.SSS', so text comparison orders them like PostgreSQL does.
    void Bind(sqlite3_stmt* st, int i, const rtl::Variant& v) {
        using K = rtl::Variant::Kind;
        int rc = SQLITE_OK;
        switch (v.kind()) {
        case K::Null: rc = sqlite3_bind_null(st, i); break;
        case K::Boolean: rc = sqlite3_bind_int64(st, i, v.asBool() ? 1 : 0); break;
        case K::Integer: rc = sqlite3_bind_int64(st, i, v.asInt()); break;
        case K::Float: rc = sqlite3_bind_double(st, i, v.asFloat()); break;
        case K::String:
            rc =
                sqlite3_bind_text(st, i, v.asString().c_str(), static_cast<int>(v.asString().size()), SQLITE_TRANSIENT);
            break;
        case K::DateTime: {
            const std::string t = rtl::DateTimeToIso(v.asDateTime());
            rc = sqlite3_bind_text(st, i, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case K::Array: throw rtl::EDatabaseError("Um vetor não pode ser valor de parâmetro SQL");
        }
        if (rc != SQLITE_OK) Fail("ligar um valor à consulta");
    }

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::vector<TFieldDef>> expressionTypes_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::shared_ptr<TConnection> OpenSQLite(const std::string& path) { return std::make_shared<TSQLiteConnection>(path); }

}  // namespace korm

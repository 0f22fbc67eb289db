// A tiny company database for the suite's tests: a SQLite file in a fresh temporary folder with
// every table of db/schema.sql and the chart of accounts the test gives, opened as the process
// default connection for as long as the object lives.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "dataaccess/connection.h"
#include "testing/files.h"

namespace suite_test {

struct Conta {
    int empresa;
    long long conta;
    const char* classif;
    const char* descr;
    int tipo;  // 1 synthetic, 2 analytic
    int imob;  // 1 asset account
};

inline std::string SourceDir() {
    const char* v = std::getenv("VAEL_SOURCE_DIR");
    return v && *v ? v : VAEL_TEST_SOURCE_DIR;
}

class EmpresaDb {
public:
    explicit EmpresaDb(const std::vector<Conta>& contas) {
        char tmpl[] = "/tmp/vael-suite-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp falhou");
        dir_ = tmpl;
        const std::string path = dir_ + "/empresa.db";
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        Exec(db, "begin;");
        Exec(db, Schema());
        sqlite3_stmt* st = nullptr;
        Check(db, sqlite3_prepare_v2(db,
                                     "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA,"
                                     " TIPOCONTA, CONTAIMOB) values (?, ?, ?, ?, ?, ?)",
                                     -1, &st, nullptr));
        for (const Conta& c : contas) {
            sqlite3_bind_int(st, 1, c.empresa);
            sqlite3_bind_int64(st, 2, c.conta);
            sqlite3_bind_text(st, 3, c.classif, -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 4, c.descr, -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 5, c.tipo);
            sqlite3_bind_int(st, 6, c.imob);
            if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        Exec(db, "commit;");
        sqlite3_close(db);
        korm::SetDefaultConnection(korm::OpenSQLite(path));
    }
    ~EmpresaDb() {
        korm::SetDefaultConnection(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    EmpresaDb(const EmpresaDb&) = delete;
    EmpresaDb& operator=(const EmpresaDb&) = delete;

private:
    // The schema as the demo loader gives it to SQLite (no collation clause).
    static std::string Schema() {
        std::string s = vael::testing::ReadFile(SourceDir() + "/db/schema.sql");
        if (s.empty()) throw std::runtime_error("db/schema.sql não encontrado");
        for (std::size_t p; (p = s.find(" COLLATE \"C\"")) != std::string::npos;) s.erase(p, 12);
        return s;
    }
    static void Check(sqlite3* db, int rc) {
        if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    }
    static void Exec(sqlite3* db, const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string m = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(m);
        }
    }
    std::string dir_;
};

// Two companies whose charts share account 3 with different descriptions; company 2 has a
// ten-digit account. Accounts 1 and 5 of company 1 are no asset accounts; in company 1 the
// classification order (2, 4, 3) differs from the code order.
inline const std::vector<Conta>& ContasDeTeste() {
    static const std::vector<Conta> contas = {
        {1, 1, "1", "Ativo", 1, 0},
        {1, 2, "1.2", "Imobilizado", 1, 1},
        {1, 3, "1.2.02", "Máquinas", 2, 1},
        {1, 4, "1.2.01", "Veículos", 2, 1},
        {1, 5, "3.1.01", "Despesa de depreciação", 2, 0},
        {2, 1234567890, "1.2.99", "Conta de dez dígitos", 2, 1},
        {2, 3, "1.2.01", "Máquinas e equipamentos", 2, 1},
        {2, 7, "1.2.07", "Computadores", 2, 1},
    };
    return contas;
}

}  // namespace suite_test

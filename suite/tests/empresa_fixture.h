// A tiny company database for the suite's tests, on SQLite or PostgreSQL: every table of
// db/schema.sql and the chart of accounts the test gives.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dataaccess/connection.h"
#include "testing/files.h"
#include "testing/pg.h"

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

// The rows as SQL text. Only the test's own constants go into it (no quote in any of them).
inline std::string Insercoes(const std::vector<Conta>& contas) {
    std::string sql;
    for (const Conta& c : contas)
        sql +=
            "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB)"
            " values (" +
            std::to_string(c.empresa) + ", " + std::to_string(c.conta) + ", '" + c.classif + "', '" + c.descr + "', " +
            std::to_string(c.tipo) + ", " + std::to_string(c.imob) + ");\n";
    return sql;
}

inline std::string Schema() {
    std::string s = vael::testing::ReadFile(SourceDir() + "/db/schema.sql");
    if (s.empty()) throw std::runtime_error("db/schema.sql não encontrado");
    return s;
}

// A SQLite file in a fresh temporary folder; the connection to it.
class EmpresaSQLite {
public:
    explicit EmpresaSQLite(const std::vector<Conta>& contas) {
        char tmpl[] = "/tmp/vael-suite-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp falhou");
        dir_ = tmpl;
        const std::string path = dir_ + "/empresa.db";
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        // The schema as the demo loader gives it to SQLite (no collation clause).
        std::string schema = Schema();
        for (std::size_t p; (p = schema.find(" COLLATE \"C\"")) != std::string::npos;) schema.erase(p, 12);
        Exec(db, "begin;" + schema + Insercoes(contas) + "commit;");
        sqlite3_close(db);
        conexao_ = korm::OpenSQLite(path);
    }
    ~EmpresaSQLite() {
        conexao_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    EmpresaSQLite(const EmpresaSQLite&) = delete;
    EmpresaSQLite& operator=(const EmpresaSQLite&) = delete;

    const std::shared_ptr<korm::TConnection>& Conexao() const { return conexao_; }

private:
    static void Exec(sqlite3* db, const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string m = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(m);
        }
    }
    std::string dir_;
    std::shared_ptr<korm::TConnection> conexao_;
};

// A fresh database on the VAEL_TEST_PG server; the connection to it.
class EmpresaPostgreSQL {
public:
    EmpresaPostgreSQL(const std::string& servidor, const std::vector<Conta>& contas) : db_(servidor, "vael_suite_") {
        vael::testing::ExecSql(db_.ConnInfo(), Schema() + Insercoes(contas));
        conexao_ = korm::OpenConnection(db_.ConnInfo());
    }
    ~EmpresaPostgreSQL() { conexao_.reset(); }

    const std::shared_ptr<korm::TConnection>& Conexao() const { return conexao_; }

private:
    vael::testing::TempPgDatabase db_;
    std::shared_ptr<korm::TConnection> conexao_;
};

// The SQLite company as the process default connection while the object lives.
class EmpresaDb {
public:
    explicit EmpresaDb(const std::vector<Conta>& contas) : db_(contas) { korm::SetDefaultConnection(db_.Conexao()); }
    ~EmpresaDb() { korm::SetDefaultConnection(nullptr); }

private:
    EmpresaSQLite db_;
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

// Small company databases for the master-data listings, built by the tests themselves, and
// helpers that run a report through the engine and read its page log.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>


#include "dataaccess/connection.h"
#include "dataset/dataset.h"
#include "engine/definition.h"
#include "engine/report.h"
#include "testing/files.h"

namespace listings_test {

struct Conta {
    int empresa;
    const char* classif;
    int tipo;  // 1 synthetic, 2 analytic
    int imob;  // 1 asset account
};

struct Local {
    int empresa;
    const char* classif;
    int tipo;  // 1 synthetic, 2 analytic
};

inline std::string EnvOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}
inline std::string SourceDir() { return EnvOr("VAEL_SOURCE_DIR", VAEL_TEST_SOURCE_DIR); }
inline std::string BinaryDir() { return EnvOr("VAEL_BINARY_DIR", VAEL_TEST_BINARY_DIR); }

// A SQLite file in a fresh temporary folder with the company tables of db/schema.sql, two
// companies and the given accounts and locations (codes numbered from 1 in list order).
class TempCompanyDb {
public:
    TempCompanyDb(const std::vector<Conta>& contas, const std::vector<Local>& locais) {
        char tmpl[] = "/tmp/vael-listings-XXXXXX";
        dir_ = mkdtemp(tmpl);
        path_ = dir_ + "/empresa.db";
        sqlite3* db = nullptr;
        Check(sqlite3_open(path_.c_str(), &db), db);
        Exec(db, "pragma journal_mode = off; pragma synchronous = off; begin;");
        Exec(db, SqliteSchema());
        Exec(db, "insert into EMPRESA values (1, 'Empresa Um', '11.111.111/0001-11');"
                 "insert into EMPRESA values (2, 'Empresa Dois', '22.222.222/0001-22');");
        Insert(db, "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB)"
                   " values (?, ?, ?, ?, ?, ?)",
               contas.size(), [&](sqlite3_stmt* st, std::size_t i) {
                   const Conta& c = contas[i];
                   sqlite3_bind_int(st, 1, c.empresa);
                   sqlite3_bind_int(st, 2, static_cast<int>(i) + 1);
                   sqlite3_bind_text(st, 3, c.classif, -1, SQLITE_TRANSIENT);
                   sqlite3_bind_text(st, 4, ("Conta " + std::string(c.classif)).c_str(), -1, SQLITE_TRANSIENT);
                   sqlite3_bind_int(st, 5, c.tipo);
                   sqlite3_bind_int(st, 6, c.imob);
               });
        Insert(db, "insert into LOCALFISICO (CODIGOEMPRESA, CODIGOLOCALFISICO, CLASSIFLOCALFISICO, DESCRLOCALFISICO,"
                   " TIPOLOCALFISICO) values (?, ?, ?, ?, ?)",
               locais.size(), [&](sqlite3_stmt* st, std::size_t i) {
                   const Local& l = locais[i];
                   sqlite3_bind_int(st, 1, l.empresa);
                   sqlite3_bind_int(st, 2, static_cast<int>(i) + 1);
                   sqlite3_bind_text(st, 3, l.classif, -1, SQLITE_TRANSIENT);
                   sqlite3_bind_text(st, 4, ("Local " + std::string(l.classif)).c_str(), -1, SQLITE_TRANSIENT);
                   sqlite3_bind_int(st, 5, l.tipo);
               });
        Exec(db, "commit;");
        sqlite3_close(db);
        korm::SetDefaultConnection(korm::OpenSQLite(path_));
    }
    ~TempCompanyDb() {
        korm::SetDefaultConnection(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempCompanyDb(const TempCompanyDb&) = delete;
    TempCompanyDb& operator=(const TempCompanyDb&) = delete;

private:
    // The schema text adapted to SQLite the way the demo loader does it.
    static std::string SqliteSchema() {
        std::string s = vael::testing::ReadFile(SourceDir() + "/db/schema.sql");
        if (s.empty()) throw std::runtime_error("db/schema.sql não encontrado");
        for (std::size_t p; (p = s.find(" COLLATE \"C\"")) != std::string::npos;) s.erase(p, 12);
        return s;
    }
    static void Check(int rc, sqlite3* db) {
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
    template <class Bind>
    static void Insert(sqlite3* db, const char* sql, std::size_t n, Bind bind) {
        sqlite3_stmt* st = nullptr;
        Check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
        for (std::size_t i = 0; i < n; ++i) {
            bind(st, i);
            if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }

    std::string dir_, path_;
};

// A report object made from the deliverable's definition, its parameters set and its main
// query run on the default connection.
inline std::unique_ptr<korm::TnrwReport> PrepareReport(const std::string& deliverable,
                                                      const std::map<std::string, std::string>& params) {
    auto def = korm::LoadReportDefinition(SourceDir() + "/layouts/" + deliverable + ".toml");
    auto report = std::make_unique<korm::TnrwReport>(def);
    for (const auto& [name, value] : params) report->GetParams().SetValues(name, value);
    report->AdoptQuery(std::unique_ptr<korm::TnClientDataSet>(korm::RunMainQuery(*def, report->GetParams())));
    return report;
}

inline std::string LabelText(const korm::TLoggedSection& s, const std::string& name) {
    for (const auto& l : s.labels)
        if (l.name == name) return l.text;
    return "?";
}

// The printed sections in order: "#n" where page n begins, then each section's number, with
// ":" and the text of its key label for the sections in `keys`.
inline std::string Trace(const korm::TPageLog& log, const std::map<int, std::string>& keys) {
    std::string out;
    int page = 0;
    for (const auto& s : log.sections) {
        if (s.page != page) {
            page = s.page;
            out += (out.empty() ? "#" : " #") + std::to_string(page);
        }
        out += " " + std::to_string(s.section);
        auto k = keys.find(s.section);
        if (k != keys.end()) out += ":" + LabelText(s, k->second);
    }
    return out;
}

// Texts of one label over the prints of a section.
inline std::vector<std::string> Column(const korm::TPageLog& log, int section, const std::string& label) {
    std::vector<std::string> out;
    for (const auto& s : log.sections)
        if (s.section == section) out.push_back(LabelText(s, label));
    return out;
}

}  // namespace listings_test

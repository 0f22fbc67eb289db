// Every deliverable printed on the demo company with each statement it sends recorded, and the
// database's plan of each statement read back: no statement may walk a table of the asset,
// allocation, charge or write-off families once per row of something else (inside a correlated
// subquery, as the inner loop of a join, or as a statement the report runs once per row). Such a
// plan is quadratic in the company's size and shows only on a large company; here it shows on the
// demo company's plan, without timing anything.
//
// SQLite: EXPLAIN QUERY PLAN. PostgreSQL (VAEL_TEST_PG): EXPLAIN with sequential scans priced out
// of reach (enable_seqscan off), so that a sequential scan or an index walked without a condition
// is left only where no index can serve the statement; the tables of the demo company are so
// small that the planner would otherwise scan them whatever their indexes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dataaccess/connection.h"
#include "testing/demo_company.h"
#include "testing/report_run.h"
#include "vael/deliverables.h"

namespace {

using vael::testing::Params;

// Tables of those families that stay small whatever the number of items, so walking them per
// row costs a constant.
const std::map<std::string, std::string> kSmallTables = {
    {"PATGRUPO", "groups of items: a company's few dozen, not one per item"},
    {"PATGRUPODETALHE", "the details of those groups, a handful each"},
    {"PATTABELACTB", "accounting tables: one per account configuration, not per item"},
    {"PATTABELACTBLCTO", "posting rules of those tables, a few per table"},
};

// Statements of modules whose text is being changed elsewhere and that still walk a large table
// per row: reported, not failed, until their fix lands (then the entry goes).
struct Pending {
    const char* deliverable;  // "" for any
    const char* fragment;     // a piece of the statement's text
    const char* reason;
};
const std::vector<Pending> kPending = {};

// A statement this many times in one run is taken to be run once per row of another result.
constexpr int kPerRowRuns = 8;

// Parameter sets beside the layout's defaults: every company, every establishment, the widest
// period, and the switches that choose other statements.
const std::map<std::string, std::vector<Params>> kRuns = {
    {"VaelORPatrimonioIncluido",
     {{{"pCodigoEmpresa", "1-2"}, {"pDataInicial", "01/01/1900"}, {"pDataFinal", "31/12/2100"}}}},
    {"VaelORConferenciaPatrimonio", {{{"pCodigoEmpresa", "1-2"}, {"pValidaAnteriores", "1"}}}},
    {"VaelORCreditosDACON", {{{"pListar", "1"}, {"pCodigoEmpresa", "1-2"}}}},
    {"VaelORRelacaoCredPISCOFINS", {{{"pCodigoEmpresa", "1-2"}, {"pListar", "1"}, {"pCompetBase", "01/06/2024"}}}},
    {"VaelORCreditosDACONCST", {{{"pListar", "1"}, {"pCredPisCofins", "1"}}}},
    {"VaelOREncargosBem",
     {{{"pCodigoEmpresa", "1-2"}, {"pTipoAlocacao", "2"}, {"pRelacionarEstab", "1"}, {"pRelacionarConta", "1"}},
      {{"pTipoAlocacao", "3"}, {"pTipoDepreciacao", "2"}, {"pListarMovimentoZero", "1"}}}},
    {"VaelORSaldoCtb", {{{"pCodigoEmpresa", "1-2"}, {"pRelacionarEstab", "1"}, {"pListarMovimentoZero", "1"}}}},
    {"VaelOREncargosContaContabil", {{{"pCodigoEmpresa", "1-2"}, {"pRelacionarEstab", "1"}}}},
    {"VaelORSaldoPlanoCtb", {{{"pRelacionarEstab", "1"}}}},
    {"VaelOREncargosCentroCusto", {{{"pCodigoEmpresa", "1-2"}, {"pRelacionarEstab", "1"}, {"pRelacConta", "1"}}}},
    {"VaelOREncargosLocalFisico", {{{"pCodigoEmpresa", "1-2"}, {"pRelacionarEstab", "1"}, {"pRelacConta", "1"}}}},
    {"VaelORComparativoDepreciacoes", {{{"pFormaDepreciacao", "1"}}, {{"pFormaDepreciacao", "7"}}}},
    {"VaelORRazao",
     {{{"pCodigoEmpresa", "1-2"}, {"pImpRelCadaFilial", "0"}},
      {{"pTipo", "2"}, {"pRelacConta", "1"}},
      {{"pTipo", "3"}, {"pDataInicial", "01/01/2000"}}}},
    {"VaelORRazaoBem", {{{"pTipo", "2"}, {"pRelacionarConta", "1"}}, {{"pTipo", "3"}, {"pCodigoEmpresa", "1-2"}}}},
    {"VaelORRelacaoGeral",
     {{{"pCodigoEmpresa", "1-2"}, {"pModelo", "0"}},
      {{"pTipo", "2"}, {"pModelo", "1"}, {"pRelacionarContaCtb", "1"}},
      {{"pTipo", "3"}, {"pModelo", "1"}, {"pRelacionarContaCtb", "1"}}}},
    {"VaelORPatrimonioBaixado",
     {{{"pTipoBaixa", "1"}, {"pCodigoEmpresa", "1-2"}, {"pDataInicial", "01/01/2000"}},
      {{"pTipoBaixa", "3"}},
      {{"pTipoBaixa", "4"}, {"pDataInicial", "01/01/2000"}}}},
    {"VaelORPatrimonioAglutinado", {{{"pCodigoEmpresa", "1-2"}, {"pDataInicial", "01/01/2000"}}}},
    {"VaelORPatrimonioDepreciado", {{{"pModelo", "0"}, {"pCodigoEmpresa", "1-2"}, {"pDataInicial", "01/01/2000"}}}},
    {"VaelORPatrimonioTransferido", {{{"pCodigoEmpresa", "1-2"}, {"pDataInicial", "01/01/2000"}}}},
    {"VaelORPatrimonioTransferidoCusto", {{{"pCodigoEmpresa", "1-2"}, {"pDataInicial", "01/01/2000"}}}},
    {"VaelORPatrimonioTransferidoFisico", {{{"pCodigoEmpresa", "1-2"}, {"pDataInicial", "01/01/2000"}}}},
    {"VaelORRelacGeralBem",
     {{{"pCodigoEmpresa", "1-2"}, {"pDataInicial", "01/01/2000"}, {"pDataFinal", "31/12/2030"}},
      {{"pAlocacao", "CentroCusto"}, {"pOrdem", "6"}, {"pListarDadosAdicionais", "1"}},
      {{"pAlocacao", "LocalFisico"}, {"pListarMesAMes", "1"}, {"pDataInicial", "01/10/2024"}},
      {{"pModelo", "2"}, {"pRelacionarContaCtb", "1"}, {"pFormaDeprec", "1"}}}},
    {"VaelORBemAglutinado", {{{"pCodigoEmpresa", "1-2"}, {"pListarDadosAdicionais", "1"}}, {{"pModelo", "1"}}}},
    {"VaelORBemTransferido",
     {{{"pCodigoEmpresa", "1-2"}, {"pAlocacao", "CentroCusto"}, {"pListarDadosAdicionais", "1"}},
      {{"pAlocacao", "LocalFisico"}, {"pDataInicial", "01/01/2000"}}}},
    {"VaelORAtivoImobilizadoPorBem", {{{"pNumeroBem", "1-12"}, {"pPeriodo", "15/03/2024"}}}},
    {"VaelORBemIncluido",
     {{{"pCodigoEmpresa", "1-2"}, {"pListarDadosAdicionais", "1"}, {"pDataInicial", "01/01/2000"}}}},
    {"VaelORBemBaixado",
     {{{"pCodigoEmpresa", "1-2"}, {"pTipoRelatorio", "2"}, {"pListarDadosAdicionais", "1"}},
      {{"pTipoRelatorio", "3"}, {"pFormaDepreciacao", "0"}, {"pTipoBaixa", "2"}}}},
    {"VaelORValorResidualBem", {{{"pCodigoEmpresa", "1-2"}, {"pDataPosicao", "30/06/2024"}}}},
};

// VAEL_PLAN_DUMP=1 prints every statement with its plan, to look at what the test judged.
bool Dump() {
    static const bool dump = std::getenv("VAEL_PLAN_DUMP") != nullptr;
    return dump;
}

struct Statement {
    std::string sql;
    rtl::VariantArray values;  // of its first run
    int runs = 0;
};

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Label(const std::string& deliverable, const Params& params) {
    std::string out = deliverable;
    for (const auto& [name, value] : params) out += " " + name + "=" + value;
    return out;
}

// The statements one run of a deliverable sends, in the order they first ran.
std::vector<Statement> Record(const std::string& deliverable, const Params& params,
                              const vael::testing::Plugin& plugin) {
    std::vector<Statement> seen;
    std::map<std::string, std::size_t> at;
    korm::SetStatementHook([&](korm::TConnection&, const std::string& sql, const rtl::VariantArray& values) {
        auto [it, added] = at.emplace(sql, seen.size());
        if (added) seen.push_back({sql, values, 0});
        ++seen[it->second].runs;
    });
    try {
        auto report = vael::testing::PrepareReport(deliverable, params);
        plugin.Imprimir(*report);
        report->FinishPrint();
    } catch (...) {
        korm::SetStatementHook(nullptr);
        throw;
    }
    korm::SetStatementHook(nullptr);
    return seen;
}

bool Large(const std::string& table) { return table.rfind("PAT", 0) == 0 && !kSmallTables.count(table); }

// ---------------------------------------------------------------------------------------------
// SQLite

// The plan names a table by its alias: each alias of the statement with the tables it stands
// for (one alias may serve different tables in different subqueries).
std::map<std::string, std::set<std::string>> Aliases(const std::string& sql, const std::set<std::string>& tables) {
    static const std::set<std::string> kWords = {
        "AS",    "ON",    "JOIN", "LEFT",   "RIGHT", "INNER", "OUTER",  "CROSS",  "NATURAL", "WHERE", "GROUP",
        "ORDER", "UNION", "ALL",  "EXCEPT", "LIMIT", "USING", "HAVING", "SELECT", "FROM",    "AND",   "OR"};
    std::vector<std::string> words;
    for (std::size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (c == '\'') {
            i = sql.find('\'', i + 1);
            i = i == std::string::npos ? sql.size() : i + 1;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t j = i;
            while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_')) ++j;
            words.push_back(Upper(sql.substr(i, j - i)));
            i = j;
        } else {
            if (!std::isspace(static_cast<unsigned char>(c))) words.push_back(std::string(1, c));
            ++i;
        }
    }
    std::map<std::string, std::set<std::string>> out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!tables.count(words[i]) || (i > 0 && words[i - 1] == ".")) continue;
        out[words[i]].insert(words[i]);
        std::size_t a = i + 1;
        if (a < words.size() && words[a] == "AS") ++a;
        if (a < words.size() && !kWords.count(words[a]) && std::isalpha(static_cast<unsigned char>(words[a][0])))
            out[words[a]].insert(words[i]);
    }
    return out;
}

// A search whose only equality is the company's: per row, it reads the company's whole table
// (or all of it after a date).
bool ByCompanyOnly(const std::string& detail) {
    const auto open = detail.rfind(" (");
    if (detail.find(" USING ") == std::string::npos || open == std::string::npos) return false;
    std::string cond = detail.substr(open + 2);
    std::istringstream in(cond);
    std::string term;
    bool other = false;
    while (in >> term)
        if (term.find("=?") != std::string::npos && term.rfind("CODIGOEMPRESA=?", 0) != 0) other = true;
    return !other && cond.find("CODIGOEMPRESA=?") != std::string::npos;
}

struct PlanRow {
    int id, parent;
    std::string detail;
};

// What a plan does per row that it should not; one text per fault.
std::vector<std::string> SqliteFaults(const std::vector<PlanRow>& rows, const Statement& st,
                                      const std::set<std::string>& tables) {
    const auto aliases = Aliases(st.sql, tables);
    // The tables a SCAN or SEARCH line walks; a name that is no table is a subquery's result.
    auto walked = [&](const std::string& detail, bool& largeOne) {
        std::istringstream in(detail);
        std::string verb, name;
        in >> verb >> name;
        name = Upper(name);
        std::string what;
        largeOne = false;
        if (name == "CONSTANT") return what;
        auto it = aliases.find(name);
        if (it == aliases.end()) {
            largeOne = !tables.count(name);  // a subquery's rows
            return "the rows of " + name;
        }
        for (const std::string& t : it->second) {
            if (Large(t)) largeOne = true;
            what += (what.empty() ? "" : "/") + t;
        }
        return what;
    };
    std::map<int, std::vector<const PlanRow*>> children;
    for (const PlanRow& r : rows) children[r.parent].push_back(&r);
    std::vector<std::string> faults;
    // perRow: the node's children run once per row of an outer loop (correlated: of a
    // correlated subquery, whose outermost loop runs per row too).
    std::function<void(int, bool, bool)> walk = [&](int parent, bool perRow, bool correlated) {
        int loops = 0;
        for (const PlanRow* r : children[parent]) {
            const std::string& d = r->detail;
            const bool scan = d.rfind("SCAN ", 0) == 0, search = d.rfind("SEARCH ", 0) == 0;
            if (scan || search) {
                bool largeOne = false;
                const std::string what = walked(d, largeOne);
                // A subquery's rows are its own statement's: scanning them as the outermost loop
                // costs what the subquery returns, also in a statement run per row.
                const bool table = what.rfind("the rows of ", 0) != 0;
                const bool innerHere = (perRow && table) || loops++ > 0 || correlated;
                if (innerHere && largeOne && scan)
                    faults.push_back("walks " + what + " per row (" + d + ")");
                else if (innerHere && largeOne && d.find("(ANY(") != std::string::npos)
                    faults.push_back("skips through an index of " + what + " per row (" + d + ")");
                else if (innerHere && largeOne && table && ByCompanyOnly(d))
                    faults.push_back("reads all of the company's " + what + " per row (" + d + ")");
                walk(r->id, innerHere, correlated);
            } else if (d.rfind("CORRELATED ", 0) == 0) {
                walk(r->id, perRow, true);
            } else {
                // A subquery, a materialized view, a compound's part: loops of their own, run once
                // unless what holds them runs per row.
                walk(r->id, perRow, correlated);
            }
        }
    };
    walk(0, st.runs >= kPerRowRuns, false);
    return faults;
}

std::vector<std::string> SqlitePlanFaults(korm::TConnection& conn, const Statement& st,
                                          const std::set<std::string>& tables) {
    auto plan = conn.Query("explain query plan " + st.sql, st.values);
    std::vector<PlanRow> rows;
    for (plan->First(); !plan->Eof(); plan->Next())
        rows.push_back({plan->Fields(0).AsInteger(), plan->Fields(1).AsInteger(), plan->Fields(3).AsString()});
    if (Dump()) {
        std::cout << "[plan] " << st.runs << "x " << st.sql << "\n";
        for (const PlanRow& r : rows) std::cout << "    " << r.id << " " << r.parent << " " << r.detail << "\n";
    }
    return SqliteFaults(rows, st, tables);
}

// ---------------------------------------------------------------------------------------------
// PostgreSQL

struct PgNode {
    std::size_t indent = 0;
    std::string text;
    std::vector<std::string> props;
    std::vector<PgNode*> children;
    bool subplan = false;  // a "SubPlan n" marker: what it holds runs per row of its owner
};

std::size_t IndentOf(const std::string& line) { return line.find_first_not_of(' '); }

// The plan tree of EXPLAIN's text: "->" starts a node, a line without it is a property of the
// node above it, "SubPlan n" holds the nodes indented under it.
std::vector<std::unique_ptr<PgNode>> ParsePg(const std::vector<std::string>& lines, PgNode*& root) {
    std::vector<std::unique_ptr<PgNode>> nodes;
    std::vector<PgNode*> stack;
    root = nullptr;
    for (const std::string& raw : lines) {
        const std::size_t ind = IndentOf(raw);
        if (ind == std::string::npos) continue;
        std::string line = raw.substr(ind);
        const bool arrow = line.rfind("->", 0) == 0;
        const bool sub = line.rfind("SubPlan ", 0) == 0 || line.rfind("InitPlan ", 0) == 0;
        if (!root || arrow || sub) {
            auto n = std::make_unique<PgNode>();
            n->indent = ind;
            n->subplan = line.rfind("SubPlan ", 0) == 0;
            n->text = arrow ? line.substr(line.find_first_not_of(" >-")) : line;
            while (!stack.empty() && stack.back()->indent >= ind) stack.pop_back();
            if (!root)
                root = n.get();
            else if (!stack.empty())
                stack.back()->children.push_back(n.get());
            stack.push_back(n.get());
            nodes.push_back(std::move(n));
        } else if (!stack.empty()) {
            stack.back()->props.push_back(line);
        }
    }
    return nodes;
}

std::string PgTable(const std::string& text) {
    const auto on = text.find(" on ");
    if (on == std::string::npos) return "";
    std::istringstream in(text.substr(on + 4));
    std::string t;
    in >> t;
    return Upper(t);
}

void PgWalk(const PgNode& n, bool perRow, std::vector<std::string>& faults) {
    const std::string& t = n.text;
    const std::string table = PgTable(t);
    if (perRow && Large(table)) {
        bool hasCond = false;
        for (const std::string& p : n.props)
            if (p.rfind("Index Cond:", 0) == 0) hasCond = true;
        if (t.rfind("Seq Scan", 0) == 0)
            faults.push_back("walks " + table + " per row (" + t.substr(0, t.find("  (")) + ")");
        else if ((t.rfind("Index Scan", 0) == 0 || t.rfind("Index Only Scan", 0) == 0) && !hasCond)
            faults.push_back("walks an index of " + table + " per row (" + t.substr(0, t.find("  (")) + ")");
    }
    const bool nested = t.rfind("Nested Loop", 0) == 0;
    // "hashed SubPlan n" in a condition: the subplan runs once and fills a hash table.
    auto hashed = [&](const PgNode& c) {
        for (const std::string& p : n.props)
            if (p.find("hashed " + c.text) != std::string::npos) return true;
        return false;
    };
    int plans = 0;
    for (const PgNode* c : n.children) {
        bool inner = perRow || (c->subplan && !hashed(*c));
        if (nested && !c->subplan && !(c->text.rfind("InitPlan ", 0) == 0) && plans++ > 0) inner = true;
        PgWalk(*c, inner, faults);
    }
}

std::vector<std::string> PgPlanFaults(korm::TConnection& conn, const Statement& st) {
    auto plan = conn.Query("explain " + st.sql, st.values);
    std::vector<std::string> lines;
    for (plan->First(); !plan->Eof(); plan->Next()) lines.push_back(plan->Fields(0).AsString());
    if (Dump()) {
        std::cout << "[plan] " << st.runs << "x " << st.sql << "\n";
        for (const std::string& l : lines) std::cout << "    " << l << "\n";
    }
    PgNode* root = nullptr;
    const auto nodes = ParsePg(lines, root);
    std::vector<std::string> faults;
    if (root) PgWalk(*root, st.runs >= kPerRowRuns, faults);
    return faults;
}

// ---------------------------------------------------------------------------------------------

class Plans : public testing::Test {
protected:
    static void SetUpTestSuite() { demo_ = std::make_unique<vael::testing::DemoCompany>("vael_plans_"); }
    static void TearDownTestSuite() { demo_.reset(); }

    // Runs every deliverable on `db` and fails on each statement whose plan `faults` finds
    // quadratic, unless it is pending.
    template <class Faults>
    void CheckAll(const std::string& db, Faults faults) {
        auto conn = korm::OpenConnection(db);
        korm::SetDefaultConnection(conn);
        std::vector<std::string> pendingSeen;
        std::set<const Pending*> pendingHit;
        int statements = 0;
        for (const vael::TDeliverable& d : vael::kDeliverables) {
            vael::testing::Plugin plugin(d.name);
            std::vector<Params> runs{{}};
            if (auto more = kRuns.find(d.name); more != kRuns.end())
                runs.insert(runs.end(), more->second.begin(), more->second.end());
            for (const Params& params : runs) {
                const std::string label = Label(d.name, params);
                if (Dump()) std::cout << "[run] " << label << "\n";
                std::vector<Statement> sent;
                try {
                    sent = Record(d.name, params, plugin);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << label << ": the run failed: " << e.what();
                    continue;
                }
                for (const Statement& st : sent) {
                    ++statements;
                    for (const std::string& f : faults(*conn, st)) {
                        const Pending* p = nullptr;
                        for (const Pending& q : kPending)
                            if ((!*q.deliverable || d.name == std::string(q.deliverable)) &&
                                st.sql.find(q.fragment) != std::string::npos)
                                p = &q;
                        const std::string text =
                            label + ": " + f + " (run " + std::to_string(st.runs) + " times) in\n  " + st.sql;
                        if (p) {
                            pendingHit.insert(p);
                            pendingSeen.push_back(text + "\n  pending: " + p->reason);
                        } else {
                            ADD_FAILURE() << text;
                        }
                    }
                }
            }
        }
        korm::SetDefaultConnection(nullptr);
        EXPECT_GT(statements, 100) << "the runs sent too few statements to mean anything";
        for (const std::string& s : pendingSeen) std::cout << "[pending] " << s << "\n";
        for (const Pending& p : kPending)
            if (!pendingHit.count(&p))
                std::cout << "[pending entry no longer needed] " << p.deliverable << ": " << p.fragment << "\n";
    }

    static inline std::unique_ptr<vael::testing::DemoCompany> demo_;
};

TEST_F(Plans, NoStatementWalksALargeTablePerRowOnSQLite) {
    std::set<std::string> tables;
    {
        auto conn = korm::OpenConnection(demo_->Sqlite());
        auto t = conn->Query("select upper(name) from sqlite_master where type = 'table'");
        for (t->First(); !t->Eof(); t->Next()) tables.insert(t->Fields(0).AsString());
    }
    ASSERT_TRUE(tables.count("PATENCCONTACONTABIL"));
    CheckAll(demo_->Sqlite(),
             [&](korm::TConnection& conn, const Statement& st) { return SqlitePlanFaults(conn, st, tables); });
}

TEST_F(Plans, NoStatementWalksALargeTablePerRowOnPostgreSQL) {
    if (demo_->Postgres().empty()) GTEST_SKIP() << "VAEL_TEST_PG not set";
    bool priced = false;
    CheckAll(demo_->Postgres(), [&](korm::TConnection& conn, const Statement& st) {
        if (!priced) {
            conn.Query("select set_config('enable_seqscan', 'off', false)");
            priced = true;
        }
        return PgPlanFaults(conn, st);
    });
}

// The readers of the plans, on plans written by hand: a checker that sees nothing passes every
// statement.
TEST(PlanReaders, FindWhatRunsPerRow) {
    const std::set<std::string> tables = {"PATENCCONTACONTABIL", "PATBEMCONTACONTABIL", "ESTAB", "PATGRUPO"};
    const Statement st{
        "select D.X, (select sum(E.VALOR) from PATENCCONTACONTABIL E where E.K = D.K) from "
        "PATBEMCONTACONTABIL D join ESTAB F on F.C = D.C join PATGRUPO G on G.C = D.G",
        {},
        1};
    struct Case {
        const char* what;
        std::vector<PlanRow> plan;
        int runs;
        std::size_t faults;
    } cases[] = {
        {"outer scan, inner searches", {{2, 0, "SCAN D"}, {3, 0, "SEARCH F USING INDEX X (C=?)"}}, 1, 0},
        {"a small table walked per row", {{2, 0, "SCAN D"}, {3, 0, "SCAN G"}}, 1, 0},
        {"a small table first, a large one walked per row", {{2, 0, "SCAN F"}, {3, 0, "SCAN D"}}, 1, 1},
        {"correlated subquery scanning",
         {{2, 0, "SCAN D"}, {5, 0, "CORRELATED SCALAR SUBQUERY 1"}, {7, 5, "SCAN E"}},
         1,
         1},
        {"correlated subquery skipping through an index",
         {{2, 0, "SCAN D"}, {5, 0, "CORRELATED SCALAR SUBQUERY 1"}, {7, 5, "SEARCH E USING INDEX I (ANY(A) AND K=?)"}},
         1,
         1},
        {"correlated subquery searching",
         {{2, 0, "SCAN D"}, {5, 0, "CORRELATED SCALAR SUBQUERY 1"}, {7, 5, "SEARCH E USING INDEX I (K=?)"}},
         1,
         0},
        {"an inner search by the company alone",
         {{2, 0, "SCAN F"}, {3, 0, "SEARCH D USING INDEX I (CODIGOEMPRESA=? AND DATAINICIAL>?)"}},
         1,
         1},
        {"an inner search by company and establishment",
         {{2, 0, "SCAN F"}, {3, 0, "SEARCH D USING INDEX I (CODIGOEMPRESA=? AND CODIGOESTAB=?)"}},
         1,
         0},
        {"a subquery's rows as the outer loop of a statement run per row",
         {{1, 0, "MATERIALIZE S"}, {2, 1, "SEARCH D USING INDEX I (K=?)"}, {3, 0, "SCAN S"}},
         kPerRowRuns,
         0},
        {"a subquery's rows walked per row", {{2, 0, "SCAN D"}, {3, 0, "SCAN S"}}, 1, 1},
        {"a statement run per row scanning", {{2, 0, "SCAN D"}}, kPerRowRuns, 1},
        {"a statement run per row searching", {{2, 0, "SEARCH D USING INDEX I (K=?)"}}, kPerRowRuns, 0},
    };
    for (const Case& c : cases) {
        Statement s = st;
        s.runs = c.runs;
        EXPECT_EQ(SqliteFaults(c.plan, s, tables).size(), c.faults) << c.what;
    }

    struct PgCase {
        const char* what;
        std::vector<std::string> plan;
        std::size_t faults;
    } pgCases[] = {
        {"hash join of two scans",
         {"Hash Join  (cost=1.00..2.00 rows=1 width=8)", "  Hash Cond: (a.k = b.k)",
          "  ->  Seq Scan on patbemcontacontabil a  (cost=0.00..1.00 rows=1 width=8)",
          "  ->  Hash  (cost=1.00..1.00 rows=1 width=8)",
          "        ->  Seq Scan on patenccontacontabil b  (cost=0.00..1.00 rows=1 width=8)"},
         0},
        {"nested loop scanning its inner side",
         {"Nested Loop  (cost=1.00..2.00 rows=1 width=8)",
          "  ->  Seq Scan on estab f  (cost=0.00..1.00 rows=1 width=8)",
          "  ->  Seq Scan on patbemcontacontabil a  (cost=0.00..1.00 rows=1 width=8)", "        Filter: (a.c = f.c)"},
         1},
        {"subplan walking an index without a condition",
         {"Seq Scan on patbemcontacontabil d  (cost=0.00..1.00 rows=1 width=8)", "  SubPlan 1",
          "    ->  Aggregate  (cost=1.00..2.00 rows=1 width=8)",
          "          ->  Index Scan using patenccontacontabil_tipo on patenccontacontabil e  (cost=0.00..1.00 rows=1 "
          "width=8)",
          "                Filter: ((e.k)::numeric = d.k)"},
         1},
        {"hashed subplan, run once",
         {"Index Scan using patbemcontacontabil_estab_conta on patbemcontacontabil d  (cost=0.14..245.36 rows=22 "
          "width=27)",
          "  Index Cond: (codigoempresa = '1'::bigint)", "  Filter: ((datafinal IS NULL) OR (hashed SubPlan 2))",
          "  SubPlan 2",
          "    ->  Index Only Scan using patbaixabemcontacontabil_pkey on patbaixabemcontacontabil x  "
          "(cost=0.14..12.31 "
          "rows=12 width=4)"},
         0},
        {"subplan searching an index",
         {"Seq Scan on patbemcontacontabil d  (cost=0.00..1.00 rows=1 width=8)", "  SubPlan 1",
          "    ->  Index Scan using patenccontacontabil_tipo on patenccontacontabil e  (cost=0.00..1.00 rows=1 "
          "width=8)",
          "          Index Cond: (e.k = d.k)"},
         0},
    };
    for (const PgCase& c : pgCases) {
        PgNode* root = nullptr;
        const auto nodes = ParsePg(c.plan, root);
        std::vector<std::string> faults;
        ASSERT_NE(root, nullptr) << c.what;
        PgWalk(*root, false, faults);
        EXPECT_EQ(faults.size(), c.faults) << c.what;
    }
}

}  // namespace

// The books balance: the reports printed in-process on the demo company (db/, which holds every
// kind of movement: transfers in full and in part, splits, write-offs in part and twice,
// agglutinations, a changed credit rule) at every month end of 2023-2024, a mid-month day and the
// day of a move, against a table of invariants. Each row names the quantity, the reports whose
// printed figures must agree (read from their page logs) and the dates. A row may carry an
// expected-to-fail mark naming the filed defect that breaks it: the row then passes while it still
// fails, and fails as soon as it holds, so that the mark comes off with the fix.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dataaccess/connection.h"
#include "dataaccess/sql.h"
#include "demo.h"
#include "runtime/convert.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

namespace fs = std::filesystem;

namespace {

using vael::testing::Cents;
using vael::testing::LabelText;
using vael::testing::Params;

// ---------------------------------------------------------------- dates

struct Day {
    int y, m, d;
    bool monthEnd;
};

int DaysIn(int y, int m) {
    static const int n[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && y % 4 == 0 ? 29 : n[m - 1];
}

std::string Text(int y, int m, int d) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d/%02d/%04d", d, m, y);
    return b;
}
std::string Text(const Day& x) { return Text(x.y, x.m, x.d); }
std::string FirstOfMonth(const Day& x) { return Text(x.y, x.m, 1); }
// The last day of x's month.
Day MonthEnd(const Day& x) { return {x.y, x.m, DaysIn(x.y, x.m), true}; }
// The last day of the month before x's.
Day PreviousMonthEnd(const Day& x) {
    const int y = x.m == 1 ? x.y - 1 : x.y, m = x.m == 1 ? 12 : x.m - 1;
    return {y, m, DaysIn(y, m), true};
}

// Every month end of 2023-2024, a mid-month day (20/03/2024: between the cabinet's loss and its
// sale, the day the pick-up is sold) and the day of a move (15/07/2024: two chairs change cost
// centre). Month ends include moves on a month's last day (31/05/2024, 31/07/2024, 31/10/2024,
// 30/11/2024, 30/09/2023).
std::vector<Day> AllDays() {
    std::vector<Day> out;
    for (int y = 2023; y <= 2024; ++y)
        for (int m = 1; m <= 12; ++m) out.push_back({y, m, DaysIn(y, m), true});
    out.push_back({2024, 3, 20, false});
    out.push_back({2024, 7, 15, false});
    return out;
}

// ---------------------------------------------------------------- reading printed figures

std::string Money(std::int64_t c) {
    char b[32];
    std::snprintf(b, sizeof b, "%s%lld,%02lld", c < 0 ? "-" : "", static_cast<long long>((c < 0 ? -c : c) / 100),
                  static_cast<long long>((c < 0 ? -c : c) % 100));
    return b;
}

// Named figures of one reading: "1201 valor" -> cents.
using Figures = std::map<std::string, std::int64_t>;

// The reports printed once per parameter set, in this process, through their plug-ins.
class Books {
public:
    const korm::TPageLog& Print(const std::string& report, const Params& params) {
        std::string key = report;
        for (const auto& [k, v] : params) key += " " + k + "=" + v;
        auto hit = printed_.find(key);
        if (hit != printed_.end()) return hit->second->PageLog();
        auto& plugin = plugins_[report];
        if (!plugin) plugin = std::make_unique<vael::testing::Plugin>(report);
        auto r = vael::testing::PrepareReport(report, params);
        plugin->Imprimir(*r);
        return (printed_[key] = std::move(r))->PageLog();
    }

private:
    std::map<std::string, std::unique_ptr<vael::testing::Plugin>> plugins_;
    std::map<std::string, std::unique_ptr<korm::TnrwReport>> printed_;
};

// The analytic account lines (section 9, no type mark) of the balance family: code -> the labels.
Figures AccountLines(const korm::TPageLog& log, const std::vector<std::pair<std::string, std::string>>& labels) {
    Figures out;
    for (const auto& s : log.sections) {
        if (s.section != 9 || !LabelText(s, "RTipo").empty()) continue;
        for (const auto& [label, name] : labels)
            out[LabelText(s, "RCodigo") + " " + name] += Cents(LabelText(s, label));
    }
    return out;
}

// Every balance or movement line (section 10) of a ledger (items or records), with the code it
// stands under and its block: "valor", or "encargos" after the charges heading (section 12).
void ForEachLedgerLine(const korm::TPageLog& log,
                       const std::function<void(const std::string& code, const std::string& block,
                                                const korm::TLoggedSection& s)>& visit) {
    std::string code, block;
    for (const auto& s : log.sections) {
        if (s.section == 9) {
            const std::string d = LabelText(s, "RDescr");
            code = d.substr(0, d.find(' '));
            block = "valor";
        } else if (s.section == 12) {
            block = "encargos";
        } else if (s.section == 10) {
            visit(code, block, s);
        }
    }
}

// Closing balances of a ledger (items or records) per code: the value block and the charges block
// ("Encargos" heading) of every code and branch end on their last balance; summed per code.
// With `company`, summed over every code instead.
Figures LedgerClosing(const korm::TPageLog& log, bool company) {
    std::map<std::string, std::int64_t> last;  // code|block|branch -> last balance
    ForEachLedgerLine(log, [&](const std::string& code, const std::string& block, const korm::TLoggedSection& s) {
        last[code + "|" + block + "|" + LabelText(s, "RFilial")] = Cents(LabelText(s, "RSaldo"));
    });
    Figures out;
    for (const auto& [k, v] : last) {
        const std::string c = k.substr(0, k.find('|'));
        const std::string b = k.substr(k.find('|') + 1, k.rfind('|') - k.find('|') - 1);
        out[(company ? std::string("empresa") : c) + " " + b] += v;
    }
    return out;
}

// The item ledger's movements of the charges block per code, by history, in the period.
Figures LedgerChargeMoves(const korm::TPageLog& log) {
    Figures out;
    ForEachLedgerLine(log, [&](const std::string& code, const std::string& block, const korm::TLoggedSection& s) {
        if (block != "encargos") return;
        const std::string h = LabelText(s, "RHistorico");
        if (h != "Saldo Anterior" && h != "Saldo Atual") out[code + " " + h] += Cents(LabelText(s, "RValor"));
    });
    return out;
}

// Total lines whose text starts with `prefix` ("Total da conta 1201 (Filial 1)"): the code after
// the prefix -> the labels, summed over branches; with `company` all summed into one.
Figures TotalLines(const korm::TPageLog& log, int section, const std::string& textLabel, const std::string& prefix,
                   const std::vector<std::pair<std::string, std::string>>& labels, bool company) {
    Figures out;
    for (const auto& s : log.sections) {
        if (s.section != section) continue;
        const std::string t = LabelText(s, textLabel);
        if (t.rfind(prefix, 0) != 0) continue;
        std::string code = t.substr(prefix.size());
        code = code.substr(0, code.find(' '));
        for (const auto& [label, name] : labels)
            out[(company ? std::string("empresa") : code) + " " + name] += Cents(LabelText(s, label));
    }
    return out;
}

// ---------------------------------------------------------------- comparing

// Mismatches between two readings of the same figures (a figure missing on one side is 0 there).
void Compare(const std::string& at, const std::string& left, const Figures& a, const std::string& right,
             const Figures& b, std::vector<std::string>& out) {
    std::set<std::string> keys;
    for (const auto& [k, v] : a) keys.insert(k);
    for (const auto& [k, v] : b) keys.insert(k);
    for (const std::string& k : keys) {
        const auto x = a.find(k), y = b.find(k);
        const std::int64_t va = x == a.end() ? 0 : x->second, vb = y == b.end() ? 0 : y->second;
        if (va != vb)
            out.push_back(at + " " + k + ": " + left + " " + Money(va) + ", " + right + " " + Money(vb) + " (diff " +
                          Money(va - vb) + ")");
    }
}

Figures Plus(Figures a, const Figures& b, int sign = 1) {
    for (const auto& [k, v] : b) a[k] += sign * v;
    return a;
}

// Only the named figures ("1201 valor" -> keep when its name is in `names`).
Figures Only(const Figures& f, const std::set<std::string>& names) {
    Figures out;
    for (const auto& [k, v] : f)
        if (names.count(k.substr(k.find(' ') + 1))) out[k] = v;
    return out;
}

// ---------------------------------------------------------------- the readings

const Params kEmpresa = {{"pCodigoEmpresa", "1"}};

Params With(Params p, const Params& more) {
    for (const auto& [k, v] : more) p[k] = v;
    return p;
}

// With `semEncargos` the balance reports also list an account and branch with an acquisition and
// no charge yet (pListarMovimentoZero), which by default they leave out.
Params ListarMovimentoZero(Params p, bool semEncargos) {
    if (semEncargos) p["pListarMovimentoZero"] = "1";
    return p;
}

// VaelORSaldoCtb at a date: acquisition value and charge balance per account (its own SQL).
Figures Saldo(Books& b, const Day& d, bool semEncargos = false) {
    return AccountLines(
        b.Print("VaelORSaldoCtb", ListarMovimentoZero(With(kEmpresa, {{"pDataFinal", Text(d)}}), semEncargos)),
        {{"RValorAquisicao", "valor"}, {"RTotalPeriodo", "encargos"}});
}

// VaelORRazaoBem by account over the date's month.
const korm::TPageLog& RazaoBem(Books& b, const Day& d);

// What the company holds at the date per account (value and charge balance), as the item ledger
// closes it: the one reading that takes a day inside a month as it is (VaelORSaldoCtb is a month
// report and moves its date to the month's end); its agreement with VaelORSaldoCtb at month ends
// is a row of its own.
Figures Held(Books& b, const Day& d) { return LedgerClosing(RazaoBem(b, d), false); }

// VaelORSaldoPlanoCtb over the date's month: the same two figures (the charge-balance module),
// and the period's movement.
Figures SaldoPlano(Books& b, const Day& d, bool semEncargos = false) {
    return AccountLines(
        b.Print("VaelORSaldoPlanoCtb",
                ListarMovimentoZero(With(kEmpresa, {{"pDataInicial", FirstOfMonth(d)}, {"pDataFinal", Text(d)}}),
                                    semEncargos)),
        {{"RValorAquisicao", "valor"}, {"RValorEncargo", "encargos"}, {"RTotalPeriodo", "movimento"}});
}

// VaelORRazaoBem by account over the date's month.
const korm::TPageLog& RazaoBem(Books& b, const Day& d) {
    return b.Print("VaelORRazaoBem", With(kEmpresa, {{"pDataInicial", FirstOfMonth(d)}, {"pDataFinal", Text(d)}}));
}

// VaelOREncargosBem for the date's month: the month's charges and the balance per account.
Figures EncargosBem(Books& b, const Day& d) {
    return AccountLines(b.Print("VaelOREncargosBem", With(kEmpresa, {{"pDataInicial", Text(d)}})),
                        {{"RTotalAnterior", "mes"}, {"RTotalPeriodo", "encargos"}});
}

// VaelOREncargosContaContabil over the date's month: previous balance and the period's movement.
Figures EncargosConta(Books& b, const Day& d) {
    return AccountLines(b.Print("VaelOREncargosContaContabil",
                                With(kEmpresa, {{"pDataInicial", FirstOfMonth(d)}, {"pDataFinal", Text(d)}})),
                        {{"RTotalAnterior", "anterior"}, {"RTotalPeriodo", "movimento"}});
}

// The register of items over the date's month, by one allocation kind.
const korm::TPageLog& Registro(Books& b, const Day& d, const std::string& alocacao) {
    Params p = With(kEmpresa, {{"pDataInicial", FirstOfMonth(d)}, {"pDataFinal", Text(d)}});
    if (!alocacao.empty()) p["pAlocacao"] = alocacao;
    return b.Print("VaelORRelacGeralBem", p);
}
const std::vector<std::pair<std::string, std::string>> kRegistroColunas = {
    {"RValAquisicaoTotal", "valor"}, {"REncAcumuladoTotal", "encargos"}, {"RValResidualTotal", "residual"}};

// Charges moved in the month per account by the item ledger, other than the month's own charges:
// write-offs and transfers out (negative), transfers in and agglutination openings (positive).
Figures OutrosMovimentos(Books& b, const Day& d) {
    Figures out;
    for (const auto& [k, v] : LedgerChargeMoves(RazaoBem(b, d))) {
        const std::string code = k.substr(0, k.find(' ')), h = k.substr(k.find(' ') + 1);
        if (h == "Encargos no Período") continue;
        const bool sai = h == "Baixa de Encargos no Período" || h == "Encargos Transferidos";
        out[code + " encargos"] += sai ? -std::llabs(v) : std::llabs(v);
    }
    return out;
}
Figures EncargosDoMes(Books& b, const Day& d) {
    Figures out;
    for (const auto& [k, v] : LedgerChargeMoves(RazaoBem(b, d)))
        if (k.substr(k.find(' ') + 1) == "Encargos no Período") out[k.substr(0, k.find(' ')) + " mes"] += v;
    return out;
}

// Renames every figure to `name`, keeping the code.
Figures Rename(const Figures& f, const std::string& name) {
    Figures out;
    for (const auto& [k, v] : f) out[k.substr(0, k.find(' ')) + " " + name] += v;
    return out;
}

// VaelORValorResidualBem at the date: its account totals (value, charges, residual), summed over
// branches.
Figures Residuais(Books& b, const Day& d) {
    return TotalLines(b.Print("VaelORValorResidualBem", With(kEmpresa, {{"pDataPosicao", Text(d)}})), 10, "pTexto",
                      "Total da conta ",
                      {{"pValorBem", "valor"}, {"pEncargo", "encargos"}, {"pValorResidual", "residual"}}, false);
}

// The register's totals over the date's month: per account, or with `empresa` summed over the
// groups of the allocation kind ("" accounts, "CentroCusto", "LocalFisico").
Figures RegistroTotais(Books& b, const Day& d, const std::string& alocacao, bool empresa) {
    const char* prefixo = alocacao.empty()            ? "Total da conta "
                          : alocacao == "CentroCusto" ? "Total do centro de custo "
                                                      : "Total do local físico ";
    return TotalLines(Registro(b, d, alocacao), 11, "RDescricaoTotal", prefixo, kRegistroColunas, empresa);
}

// VaelORBemBaixado over the date's month: per account, the value written off and the charges
// carried out.
Figures Baixas(Books& b, const Day& d) {
    return TotalLines(
        b.Print("VaelORBemBaixado", With(kEmpresa, {{"pDataInicial", FirstOfMonth(d)}, {"pDataFinal", Text(d)}})), 12,
        "pTexto", "Conta Contábil ", {{"pTotalBaixa", "valor"}, {"pTotalEncargo", "encargos"}}, false);
}

// VaelORRelacaoGeral over the date's month, one kind and model: the period's company total.
Figures RelacaoGeralTotal(Books& b, const Day& d, const std::string& tipo, const std::string& modelo) {
    const auto& log = b.Print(
        "VaelORRelacaoGeral",
        With(kEmpresa,
             {{"pDataInicial", FirstOfMonth(d)}, {"pDataFinal", Text(d)}, {"pTipo", tipo}, {"pModelo", modelo}}));
    Figures f;
    for (int section : {11, 14})
        f = Plus(f, TotalLines(log, section, "RTextoTotal", "*** Total Período",
                               {{"RValorPatrimonioTotal", "valor"},
                                {"RValorEncargoTotal", "encargos"},
                                {"RValorResidualTotal", "residual"},
                                {"RValorEncargoPeriodoTotal", "periodo"}},
                               true));
    return f;
}

// VaelORRazao over the date's month, one kind: the company's closing value and charges.
Figures RazaoTotal(Books& b, const Day& d, const std::string& tipo) {
    return LedgerClosing(
        b.Print("VaelORRazao",
                With(kEmpresa, {{"pDataInicial", FirstOfMonth(d)}, {"pDataFinal", Text(d)}, {"pTipo", tipo}})),
        true);
}

// VaelORComparativoDepreciacoes in the fiscal form at the date: item lines summed per account.
Figures Comparativo(Books& b, const Day& d) {
    Figures f;
    for (const auto& s : b.Print("VaelORComparativoDepreciacoes",
                                 {{"pCOdigoEmpresa", "1"}, {"pPeriodo", Text(d)}, {"pFormaDepreciacao", "1"}})
                             .sections) {
        if (s.section != 11) continue;
        f[LabelText(s, "pContaContabil") + " valor"] += Cents(LabelText(s, "pValorFiscal"));
        f[LabelText(s, "pContaContabil") + " encargos"] += Cents(LabelText(s, "pDepreciacaoFiscal"));
    }
    return f;
}

// The item lines of VaelORCreditosDACON for the date's month.
std::vector<const korm::TLoggedSection*> DaconLinhas(Books& b, const Day& d, std::string* estabs = nullptr) {
    std::vector<const korm::TLoggedSection*> out;
    for (const auto& s : b.Print("VaelORCreditosDACON", With(kEmpresa, {{"pPeriodo", Text(d)}})).sections)
        if (s.section == 11 || (estabs && s.section == 12)) out.push_back(&s);
    return out;
}

// The month's VaelORCreditosDACON item lines summed per item: "item name" -> the labels' cents.
Figures DaconPorBem(Books& b, const Day& d, const std::vector<std::pair<std::string, std::string>>& labels) {
    Figures out;
    for (const korm::TLoggedSection* s : DaconLinhas(b, d))
        for (const auto& [label, name] : labels)
            out[LabelText(*s, "pCODIGOBEM") + " " + name] += Cents(LabelText(*s, label));
    return out;
}

// Every section of the company's record sheets for the date's month, with the main item whose
// sheet it stands on; `heads` is true on the item line that opens a sheet. A sheet is one item
// number: "Dados do Bem" heads its main item, whose code the next item line gives; its DACON
// block (section 20) follows.
void ForEachSheetSection(
    Books& b, const Day& d,
    const std::function<void(const std::string& bem, const korm::TLoggedSection& s, bool heads)>& visit) {
    std::string bem, titulo;
    for (const auto& s :
         b.Print("VaelORAtivoImobilizadoPorBem", {{"pCodigoEmpresa", "1"}, {"pNumeroBem", ""}, {"pPeriodo", Text(d)}})
             .sections) {
        if (s.section == 9) titulo = LabelText(s, "pTituloItem");
        const bool heads = s.section == 11 && titulo == "Dados do Bem";
        if (heads) {
            bem = LabelText(s, "pNumeroLcto");
            titulo.clear();
        }
        visit(bem, s, heads);
    }
}

// Every record sheet of the company for the date's month: main item -> its DACON block lines
// ("instalment quota PIS COFINS").
std::map<std::string, std::multiset<std::string>> FichasDacon(Books& b, const Day& d) {
    std::map<std::string, std::multiset<std::string>> ficha;
    ForEachSheetSection(b, d, [&](const std::string& bem, const korm::TLoggedSection& s, bool heads) {
        if (heads) ficha[bem];
        if (s.section == 20)
            ficha[bem].insert(LabelText(s, "pParcelaDACON") + " " + LabelText(s, "pQuotaDACON") + " " +
                              LabelText(s, "pCreditoPIS") + " " + LabelText(s, "pCreditoCOFINS"));
    });
    return ficha;
}

// The base of the credit each main item's sheet shows for the date's month (its DACON block).
Figures FichasBase(Books& b, const Day& d) {
    Figures out;
    ForEachSheetSection(b, d, [&](const std::string& bem, const korm::TLoggedSection& s, bool) {
        if (s.section == 20) out[bem + " base"] += Cents(LabelText(s, "pValorDACON"));
    });
    return out;
}

// Runs a query on the demo company and hands each row to `row`; the dataset is freed even when
// `row` throws.
void ForEachRow(const std::string& sql, const rtl::VariantArray& values,
                const std::function<void(korm::TnClientDataSet&)>& row) {
    korm::TnClientDataSet* ds = korm::ExecutarSQL(sql, values);
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) row(*ds);
    } catch (...) {
        korm::DestruirSQL(ds);
        throw;
    }
    korm::DestruirSQL(ds);
}

// A stored amount in cents.
std::int64_t CentsOf(korm::TnClientDataSet& ds, int field) { return std::llround(ds.Fields(field).AsFloat() * 100); }

// ---------------------------------------------------------------- the invariants

using Check = std::function<void(Books&, const Day&, std::vector<std::string>&)>;

// AllDays: every month end of 2023-2024 and the two days inside a month; MonthEnds: the month
// ends; KeyDays: the reports that take a second or more per print (registers by allocation,
// residual values, the asset-record relations, every record sheet), at the quarter ends, the month
// ends of the showcase movements (31/05, 31/07, 31/10, 30/11/2024) and the two days inside a
// month, so that each row stays well under a minute in the sanitizer build.
enum class When { AllDays, MonthEnds, KeyDays };

bool IsKeyDay(const Day& d) {
    if (!d.monthEnd) return true;
    if (d.m % 3 == 0) return true;
    return d.y == 2024 && (d.m == 5 || d.m == 7 || d.m == 10 || d.m == 11);
}

struct Invariant {
    const char* id;        // the test's name
    const char* quantity;  // what must agree
    const char* readings;  // the reports and readings that show it
    When when;
    Check check;
    // Why two readings may rightly differ, where they may; the check allows for it.
    const char* mayDiffer;
    // "" or the filed defect that still breaks the row ("issue N item M: ..."). Flip it here.
    const char* expectedToFail;
};

// Why the balance reports are read with pListarMovimentoZero against the item ledger.
const char* const kSemEncargos =
    "By default the balance reports list an account and branch only when it has charges, so an asset bought and "
    "not charged yet is left out of them (31/03/2023: the 4.800,00 of chairs bought on 03/03/2023, account 1202) "
    "while the item ledger counts it from its purchase; read with pListarMovimentoZero, which lists such an "
    "acquisition with a balance of 0, they must agree exactly (the accounts it adds with zeros count as nothing). "
    "SaldoCtbEqualsSaldoPlanoCtb keeps the default, where both leave it out alike.";

const std::vector<Invariant>& Invariants() {
    static const std::vector<Invariant> rows = {
        {"SaldoCtbEqualsSaldoPlanoCtb", "acquisition value and charge balance per account",
         "VaelORSaldoCtb (its own SQL) at a month's end = VaelORSaldoPlanoCtb (the charge-balance module) over that "
         "month",
         When::MonthEnds,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             Compare(Text(d), "SaldoCtb", Saldo(b, d), "SaldoPlanoCtb", Only(SaldoPlano(b, d), {"valor", "encargos"}),
                     out);
         },
         "", ""},
        {"SaldoPlanoCtbEqualsItemLedger", "acquisition value and charge balance per account",
         "VaelORSaldoPlanoCtb over the month up to the date = the item ledger's (VaelORRazaoBem, by account) "
         "closing balances summed over branches",
         When::AllDays,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             Compare(Text(d), "SaldoPlanoCtb", Only(SaldoPlano(b, d, true), {"valor", "encargos"}), "RazaoBem",
                     Held(b, d), out);
         },
         kSemEncargos, ""},
        {"SaldoCtbEqualsItemLedger", "acquisition value and charge balance per account",
         "VaelORSaldoCtb = the item ledger's (VaelORRazaoBem, by account) closing balances summed over branches",
         When::MonthEnds,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             Compare(Text(d), "SaldoCtb", Saldo(b, d, true), "RazaoBem", LedgerClosing(RazaoBem(b, d), false), out);
         },
         kSemEncargos, ""},
        {"ResidualValuesEqualHeld", "value, accumulated charges and residual per account held at the date",
         "VaelORValorResidualBem account totals (summed over branches) = held at the date (residual = value - "
         "charges)",
         When::KeyDays,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             Figures saldo = Held(b, d);
             for (const auto& [k, v] : Figures(saldo))
                 if (k.size() > 9 && k.substr(k.size() - 9) == " encargos")
                     saldo[k.substr(0, k.size() - 9) + " residual"] = saldo[k.substr(0, k.size() - 9) + " valor"] - v;
             Compare(Text(d), "held", saldo, "ValorResidualBem", Residuais(b, d), out);
         },
         "", ""},
        {"RegisterIsHeldPlusWriteOffs",
         "register totals per account: held at the period's end plus the period's write-offs at their figures",
         "VaelORRelacGeralBem by account over the month up to the date = held at the date + VaelORBemBaixado's "
         "account totals over the same days (value written off, charges carried out)",
         When::KeyDays,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             const Figures registro = RegistroTotais(b, d, "", false);
             Compare(Text(d), "RelacGeralBem", Only(registro, {"valor", "encargos"}), "held+BemBaixado",
                     Plus(Held(b, d), Baixas(b, d)), out);
         },
         "", ""},
        {"RegisterSameOverCentresAndLocations", "register company totals whatever the allocation kind",
         "VaelORRelacGeralBem over the month: summed over cost centres = summed over locations = summed over "
         "accounts (value, accumulated charges, residual)",
         When::KeyDays,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             const Figures conta = RegistroTotais(b, d, "", true);
             Compare(Text(d), "by account", conta, "by cost centre", RegistroTotais(b, d, "CentroCusto", true), out);
             Compare(Text(d), "by account", conta, "by location", RegistroTotais(b, d, "LocalFisico", true), out);
         },
         "", ""},
        {"MonthFlowEncargosBem", "month flow of the charge balance per account",
         "VaelOREncargosBem: last month's closing + this month's \"Encargos do mês\" + the month's other charge "
         "movements of the item ledger (write-offs and transfers out less transfers in and agglutination openings) = "
         "this month's closing",
         When::MonthEnds,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             const Figures antes = Only(EncargosBem(b, PreviousMonthEnd(d)), {"encargos"});
             const Figures agora = EncargosBem(b, d);
             const Figures mes = Rename(Only(agora, {"mes"}), "encargos");
             Compare(Text(d), "previous+month+moves", Plus(Plus(antes, mes), OutrosMovimentos(b, d)), "closing",
                     Only(agora, {"encargos"}), out);
         },
         "", ""},
        {"MonthFlowEncargosContaContabil", "month flow of the charge balance per account",
         "VaelOREncargosContaContabil: its previous balance = VaelORSaldoCtb at last month's end, and previous + the "
         "period's movement = VaelORSaldoCtb at this month's end",
         When::MonthEnds,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             const Figures conta = EncargosConta(b, d);
             Compare(Text(d), "ContaContabil previous", Rename(Only(conta, {"anterior"}), "encargos"),
                     "SaldoCtb last month", Only(Saldo(b, PreviousMonthEnd(d)), {"encargos"}), out);
             Compare(
                 Text(d), "ContaContabil previous+movement",
                 Plus(Rename(Only(conta, {"anterior"}), "encargos"), Rename(Only(conta, {"movimento"}), "encargos")),
                 "SaldoCtb", Only(Saldo(b, d), {"encargos"}), out);
         },
         "", ""},
        {"MonthFlowBalanceReports", "month flow of the charge balance per account",
         "the balance reports: VaelORSaldoCtb at last month's end + the item ledger's month charges (\"Encargos no "
         "Período\") and other charge movements = VaelORSaldoCtb at this month's end; VaelORSaldoPlanoCtb's "
         "\"Movim. do período\" (the net movement of the charge balance) = the same charges and movements",
         When::MonthEnds,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             const Figures mes = EncargosDoMes(b, d);
             Compare(Text(d), "SaldoCtb last month+ledger",
                     Plus(Plus(Only(Saldo(b, PreviousMonthEnd(d)), {"encargos"}), Rename(mes, "encargos")),
                          OutrosMovimentos(b, d)),
                     "SaldoCtb", Only(Saldo(b, d), {"encargos"}), out);
             Compare(Text(d), "SaldoPlanoCtb movement", Rename(Only(SaldoPlano(b, d), {"movimento"}), "encargos"),
                     "RazaoBem charges and movements", Plus(Rename(mes, "encargos"), OutrosMovimentos(b, d)), out);
         },
         "", ""},
        {"RelacaoGeralSameInEveryGrouping", "company value, charges and residual of the asset records",
         "VaelORRelacaoGeral over the month, kinds 1 (account), 2 (cost centre) and 3 (location), synthetic and "
         "analytic models: the period total (\"*** Total Período\")",
         When::KeyDays,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             for (const char* modelo : {"0", "1"}) {
                 const std::string m = std::string(" model ") + modelo;
                 const Figures conta = RelacaoGeralTotal(b, d, "1", modelo);
                 Compare(Text(d), "kind 1" + m, conta, "kind 2" + m, RelacaoGeralTotal(b, d, "2", modelo), out);
                 Compare(Text(d), "kind 1" + m, conta, "kind 3" + m, RelacaoGeralTotal(b, d, "3", modelo), out);
             }
         },
         "", ""},
        {"RazaoSameInEveryGrouping", "company value and charges of the asset records",
         "VaelORRazao over the month, kinds 1, 2 and 3: closing balances of the value and charges blocks summed "
         "over codes and branches",
         When::KeyDays,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             const Figures conta = RazaoTotal(b, d, "1");
             Compare(Text(d), "kind 1", conta, "kind 2", RazaoTotal(b, d, "2"), out);
             Compare(Text(d), "kind 1", conta, "kind 3", RazaoTotal(b, d, "3"), out);
         },
         "", ""},
        {"RelacaoGeralEqualsRazao", "company value and charges of the asset records",
         "VaelORRelacaoGeral by account (synthetic) over the month: the period total = VaelORRazao by account: "
         "the closing balances summed over codes and branches; month ends",
         When::KeyDays,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             if (!d.monthEnd) return;  // see why beside the row
             Compare(Text(d), "RelacaoGeral", Only(RelacaoGeralTotal(b, d, "1", "0"), {"valor", "encargos"}), "Razao",
                     RazaoTotal(b, d, "1"), out);
         },
         "Inside a month the relation counts the month's charge (dated over the whole month) while the ledger "
         "counts a charge at its end: they agree at month ends only.",
         ""},
        {"ComparativoFiscalEqualsHeld", "fiscal value and depreciation per account",
         "VaelORComparativoDepreciacoes (fiscal form) item lines summed per account = held at the date", When::AllDays,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             Compare(Text(d), "Comparativo", Comparativo(b, d), "held at the month's end", Held(b, MonthEnd(d)), out);
         },
         "The comparison is a month report: a day inside a month reads the allocations open at the month's end "
         "and the charges up to it (the month's charge is dated at its end), so it equals what is held at the "
         "month's end, not at the day (20/03/2024: the cabinet sold on 28/03 is gone and March's charges are in).",
         ""},
        {"DaconLinesEqualRecordSheet", "each item's credit of the month",
         "the VaelORCreditosDACON lines of a main item (instalment, quota, PIS, COFINS) = the DACON block of its "
         "VaelORAtivoImobilizadoPorBem sheet for the month",
         When::KeyDays,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             // Per item: its instalments, and its quota, PIS and COFINS summed over its lines.
             struct Credito {
                 std::set<std::string> parcelas;
                 std::int64_t quota = 0, pis = 0, cofins = 0;
                 int linhas = 0;
             };
             std::map<std::string, Credito> dacon, ficha;
             for (const korm::TLoggedSection* s : DaconLinhas(b, d)) {
                 Credito& c = dacon[LabelText(*s, "pCODIGOBEM")];
                 c.parcelas.insert(LabelText(*s, "pNumeroMeses"));
                 c.quota += Cents(LabelText(*s, "pQuotaMensal11"));
                 c.pis += Cents(LabelText(*s, "pCreditoPIS11"));
                 c.cofins += Cents(LabelText(*s, "pCreditoCOFINS11"));
                 ++c.linhas;
             }
             for (const auto& [bem, blocos] : FichasDacon(b, d)) {
                 Credito& c = ficha[bem];
                 for (const std::string& l : blocos) {
                     std::vector<std::string> t;
                     for (std::size_t p = 0, q; p <= l.size(); p = q + 1) {
                         q = l.find(' ', p);
                         if (q == std::string::npos) q = l.size();
                         t.push_back(l.substr(p, q - p));
                     }
                     c.parcelas.insert(t[0]);
                     c.quota += Cents(t[1]);
                     c.pis += Cents(t[2]);
                     c.cofins += Cents(t[3]);
                     ++c.linhas;
                 }
             }
             for (const auto& [item, c] : dacon) {
                 const auto f = ficha.find(item);
                 if (f == ficha.end()) continue;  // an addition: see why beside the row
                 const Credito& k = f->second;
                 // Shares of one quota rounded per branch may each lose a cent.
                 const std::int64_t folga = c.linhas - 1;
                 if (c.parcelas == k.parcelas && c.quota == k.quota && std::llabs(c.pis - k.pis) <= folga &&
                     std::llabs(c.cofins - k.cofins) <= folga)
                     continue;
                 auto texto = [](const Credito& x) {
                     std::string t;
                     for (const auto& p : x.parcelas) t += p + " ";
                     return t + Money(x.quota) + " " + Money(x.pis) + " " + Money(x.cofins);
                 };
                 out.push_back(Text(d) + " item " + item + ": DACON " + texto(c) + ", record sheet " + texto(k));
             }
         },
         "An addition's credit prints in the statement on its own line, but the record sheet is one per item "
         "number and its DACON block is the main item's: additions' lines are compared with the stored credits "
         "in the next rows instead. An item held in several branches may print one line per branch in the "
         "statement and one block on its sheet: the lines' sum is compared (PIS and COFINS within a cent a line).",
         ""},
        {"DaconBaseEqualsRecordSheet", "the base of each item's credit of the month",
         "VaelORCreditosDACON's \"Base de cálculo\" of a main item = the base of the DACON block of its "
         "VaelORAtivoImobilizadoPorBem sheet (the configuration whose credit the month holds)",
         When::KeyDays,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             const Figures dacon = DaconPorBem(b, d, {{"pBaseCalculo11", "base"}});
             const Figures ficha = FichasBase(b, d);
             Figures deles;
             for (const auto& [k, v] : dacon)
                 if (ficha.count(k)) deles[k] = v;  // additions have no block (see the row above)
             Figures blocos;
             for (const auto& [k, v] : ficha)
                 if (dacon.count(k)) blocos[k] = v;
             Compare(Text(d), "DACON", deles, "record sheet", blocos, out);
         },
         "An item held in several branches prints a line per branch with its share of the base, cut at whole "
         "cents so that the shares add up to the base: the lines' sum is compared.",
         ""},
        {"DaconCreditsEqualStored", "the month's credits",
         "VaelORCreditosDACON lines' quota, PIS and COFINS summed per item = the stored monthly credits "
         "(PATCREDITODACON) of the month, for items with a credit rule",
         When::MonthEnds,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             const Figures impresso = DaconPorBem(
                 b, d, {{"pQuotaMensal11", "quota"}, {"pCreditoPIS11", "pis"}, {"pCreditoCOFINS11", "cofins"}});
             Figures guardado;
             ForEachRow(
                 "select C.CODIGOBEM, C.QUOTAMENSAL, C.VALORPIS, C.VALORCOFINS from PATCREDITODACON C join PATBEM B on "
                 "B.CODIGOBEM = C.CODIGOBEM where B.CODIGOEMPRESA = 1 and C.PERIODO = :p and exists (select 1 from "
                 "PATCFGDACON F where F.CODIGOBEM = C.CODIGOBEM and F.TIPODACONCREDITO <> 1 and C.PERIODO between "
                 "F.DATAINICIAL and F.DATAFINAL)",
                 {rtl::StrToDate(FirstOfMonth(d))}, [&](korm::TnClientDataSet& ds) {
                     const std::string bem = ds.Fields(0).AsString();
                     guardado[bem + " quota"] += CentsOf(ds, 1);
                     guardado[bem + " pis"] += CentsOf(ds, 2);
                     guardado[bem + " cofins"] += CentsOf(ds, 3);
                 });
             Compare(Text(d), "DACON", impresso, "stored", guardado, out);
         },
         "", ""},
        {"DaconAppropriatedEqualsStored", "what each item has appropriated of its credit",
         "every VaelORCreditosDACON line: \"Valor apropriado\" = the stored monthly quotas (PATCREDITODACON) up to the "
         "month of the configuration whose credit it prints, and \"Saldo a apropriar\" = that configuration's base "
         "less it",
         When::MonthEnds,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             const Figures impresso =
                 DaconPorBem(b, d, {{"pValorApropriado11", "apropriado"}, {"pSaldoAApropriar11", "saldo"}});
             Figures guardado;
             ForEachRow(
                 "select F.CODIGOBEM, F.BASECALCULO, (select coalesce(sum(C.QUOTAMENSAL), 0) from PATCREDITODACON C "
                 "where C.CODIGOBEM = F.CODIGOBEM and C.PERIODO between F.DATAINICIAL and :p) from PATCFGDACON F join "
                 "PATBEM B on B.CODIGOBEM = F.CODIGOBEM where B.CODIGOEMPRESA = 1 and F.TIPODACONCREDITO <> 1 and :p "
                 "between F.DATAINICIAL and F.DATAFINAL",
                 {rtl::StrToDate(FirstOfMonth(d))}, [&](korm::TnClientDataSet& ds) {
                     const std::string bem = ds.Fields(0).AsString();
                     // no credit this month: the statement has no line
                     if (!impresso.count(bem + " apropriado")) return;
                     const std::int64_t apropriado = CentsOf(ds, 2);
                     guardado[bem + " apropriado"] += apropriado;
                     guardado[bem + " saldo"] += CentsOf(ds, 1) - apropriado;
                 });
             Compare(Text(d), "DACON", impresso, "stored", guardado, out);
         },
         "", ""},
        {"DaconSharedByBranch", "the month's credit of an item held in several branches at once",
         "VaelORCreditosDACON: each branch's line carries the item's stored quota in proportion to the value of its "
         "allocations in force at the month's end there (within a cent)",
         When::MonthEnds,
         [](Books& b, const Day& d, std::vector<std::string>& out) {
             Figures impresso;  // "item|branch" -> quota
             std::string estab;
             for (const korm::TLoggedSection* s : DaconLinhas(b, d, &estab)) {
                 if (s->section == 12) estab = LabelText(*s, "pCodigoEstabelecimento");
                 if (s->section == 11)
                     impresso[LabelText(*s, "pCODIGOBEM") + "|" + estab] += Cents(LabelText(*s, "pQuotaMensal11"));
             }
             std::map<std::string, Figures> alocado;  // item -> branch -> value held there
             ForEachRow(
                 "select A.CODIGOBEM, A.CODIGOESTAB, sum(A.VALOR) from PATBEMCONTACONTABIL A join PATBEM B on "
                 "B.CODIGOBEM = A.CODIGOBEM where B.CODIGOEMPRESA = 1 and A.DATAINICIAL <= :f and (A.DATAFINAL is null "
                 "or A.DATAFINAL > :f) group by A.CODIGOBEM, A.CODIGOESTAB",
                 {rtl::StrToDate(Text(d)), rtl::StrToDate(Text(d))}, [&](korm::TnClientDataSet& ds) {
                     alocado[ds.Fields(0).AsString()][ds.Fields(1).AsString()] += CentsOf(ds, 2);
                 });
             ForEachRow("select C.CODIGOBEM, C.QUOTAMENSAL from PATCREDITODACON C where C.PERIODO = :p",
                        {rtl::StrToDate(FirstOfMonth(d))}, [&](korm::TnClientDataSet& ds) {
                            const std::string bem = ds.Fields(0).AsString();
                            const auto a = alocado.find(bem);
                            if (a == alocado.end() || a->second.size() < 2) return;
                            bool listed = false;
                            for (const auto& [k, v] : impresso) listed = listed || k.rfind(bem + "|", 0) == 0;
                            if (!listed) return;  // no credit rule printed this month
                            std::int64_t total = 0;
                            for (const auto& [e, v] : a->second) total += v;
                            const std::int64_t quota = CentsOf(ds, 1);
                            for (const auto& [e, v] : a->second) {
                                const std::int64_t share = (quota * v * 2 + total) / (2 * total);
                                const auto got = impresso.find(bem + "|" + e);
                                const std::int64_t g = got == impresso.end() ? 0 : got->second;
                                if (std::llabs(g - share) > 1)
                                    out.push_back(Text(d) + " item " + bem + " branch " + e + ": DACON " + Money(g) +
                                                  ", its share of the stored quota " + Money(share));
                            }
                        });
         },
         "", ""},
    };
    return rows;
}

// ---------------------------------------------------------------- the verdict

struct Verdict {
    bool passes;
    std::string message;  // what to print (an expected failure) or the failure's text
};

// A row without a mark passes when nothing mismatches; a marked row passes while it still
// mismatches (printing its reason) and fails as soon as it holds, so the mark comes off with the fix.
Verdict Judge(const std::vector<std::string>& mismatches, const std::string& expectedToFail, std::size_t shown) {
    std::string listed;
    for (std::size_t i = 0; i < mismatches.size() && i < shown; ++i) listed += "\n  " + mismatches[i];
    const std::string count = std::to_string(mismatches.size()) + " mismatches";
    if (expectedToFail.empty()) {
        if (mismatches.empty()) return {true, ""};
        return {false, count + listed};
    }
    if (mismatches.empty())
        return {false, "the row now holds: remove the expected-to-fail mark (" + expectedToFail + ")"};
    return {true, "expected to fail (" + expectedToFail + "): " + count + listed};
}

TEST(BooksBalanceVerdict, AMarkPassesWhileTheRowFailsAndFailsOnceItHolds) {
    const std::vector<std::string> none, one = {"31/03/2023 1202 valor: a 1,00, b 2,00 (diff -1,00)"};
    struct Case {
        const std::vector<std::string>* mismatches;
        const char* mark;
        bool passes;
        const char* says;
    };
    const Case cases[] = {
        {&none, "", true, ""},
        {&one, "", false, "1 mismatches\n  31/03/2023 1202 valor"},
        {&one, "issue 23 item 2: why", true, "expected to fail (issue 23 item 2: why): 1 mismatches"},
        {&none, "issue 23 item 2: why", false, "remove the expected-to-fail mark (issue 23 item 2: why)"},
    };
    for (const Case& c : cases) {
        const Verdict v = Judge(*c.mismatches, c.mark, 8);
        EXPECT_EQ(v.passes, c.passes) << c.mark;
        EXPECT_NE(v.message.find(c.says), std::string::npos) << v.message;
    }
    EXPECT_EQ(Judge(one, "", 0).message, "1 mismatches");  // the list is cut at `shown`
}

// ---------------------------------------------------------------- the test

// The demo company once per test program, and the printed reports kept for every row.
class DemoBooks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("vael-books-balance-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        const std::string db = (dir_ / "demo.db").string();
        demodb::CreateDemoDatabase(db, demodb::Options{}, false);
        korm::SetDefaultConnection(korm::OpenConnection(db));
        books_ = std::make_unique<Books>();
    }
    static void TearDownTestSuite() {
        books_.reset();
        korm::SetDefaultConnection(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static inline fs::path dir_;
    static inline std::unique_ptr<Books> books_;
};

// Every reading finds its figures (a renamed label reads as nothing, which would make rows agree
// on zeros), and one of them, worked by hand: the pick-up sold on 20/03/2024 (180.000,00 bought
// 05/07/2021, 15.000,00 opening plus 26 charges of 3.000,00) leaves account 1203 in March 2024.
TEST_F(DemoBooks, EveryReadingFindsItsFigures) {
    Books& b = *books_;
    const Day marco{2024, 3, 31, true};
    auto nonzero = [](const Figures& f) {
        for (const auto& [k, v] : f)
            if (v != 0) return true;
        return false;
    };
    const std::map<std::string, Figures> readings = {
        {"SaldoCtb", Saldo(b, marco)},
        {"SaldoPlanoCtb", SaldoPlano(b, marco)},
        {"RazaoBem closing", Held(b, marco)},
        {"RazaoBem month charges", EncargosDoMes(b, marco)},
        {"RazaoBem other moves", OutrosMovimentos(b, marco)},
        {"EncargosBem", EncargosBem(b, marco)},
        {"EncargosContaContabil", EncargosConta(b, marco)},
        {"ValorResidualBem", Residuais(b, marco)},
        {"RelacGeralBem by account", RegistroTotais(b, marco, "", true)},
        {"RelacGeralBem by cost centre", RegistroTotais(b, marco, "CentroCusto", true)},
        {"RelacGeralBem by location", RegistroTotais(b, marco, "LocalFisico", true)},
        {"BemBaixado", Baixas(b, marco)},
        {"RelacaoGeral", RelacaoGeralTotal(b, marco, "1", "0")},
        {"Razao", RazaoTotal(b, marco, "1")},
        {"ComparativoDepreciacoes", Comparativo(b, marco)},
    };
    for (const auto& [name, f] : readings) EXPECT_TRUE(nonzero(f)) << name;
    EXPECT_FALSE(DaconLinhas(b, marco).empty());
    std::size_t blocos = 0;
    for (const auto& [bem, linhas] : FichasDacon(b, marco)) blocos += linhas.size();
    EXPECT_GT(blocos, 0u);
    const Figures baixas = readings.at("BemBaixado");
    EXPECT_EQ(baixas.at("1203 valor"), 18000000);
    EXPECT_EQ(baixas.at("1203 encargos"), 9300000);
}

class BooksBalance : public DemoBooks, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(BooksBalance, Holds) {
    const Invariant& row = Invariants()[GetParam()];
    SCOPED_TRACE(std::string(row.quantity) + ": " + row.readings);
    std::vector<std::string> mismatches;
    for (const Day& d : AllDays()) {
        if (row.when == When::MonthEnds && !d.monthEnd) continue;
        if (row.when == When::KeyDays && !IsKeyDay(d)) continue;
        try {
            row.check(*books_, d, mismatches);
        } catch (const std::exception& e) {
            mismatches.push_back(Text(d) + ": " + e.what());
        }
    }
    // VAEL_BOOKS_ALL=1 lists every mismatch, not the first eight.
    const Verdict v = Judge(mismatches, row.expectedToFail, std::getenv("VAEL_BOOKS_ALL") ? mismatches.size() : 8);
    if (v.passes) {
        if (!v.message.empty()) std::printf("%s\n", v.message.c_str());
    } else {
        ADD_FAILURE() << v.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Invariants, BooksBalance, ::testing::Range<std::size_t>(0, Invariants().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(Invariants()[info.param].id);
                         });

}  // namespace

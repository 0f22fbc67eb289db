/*
 * Builds the PIS/COFINS credit list for one competence month. ImprimirInterno walks the main query
 * one establishment row at a time and closes a company whenever CODIGOEMPRESA changes, so rows
 * must arrive grouped by company. For each establishment, ListarValores reloads write-offs only
 * when the company changes, runs the DACON query for rules 2 to 5 on one reused dataset, then runs
 * the depreciation query for rule 6. ImprimirValores groups each result by account and lets
 * VerificarBaixa and the rule's calculator accept records. It rolls account totals into rule,
 * establishment and company totals and into an in-memory per-account summary, while headings print
 * lazily through DoBeforeSection.
 */
#include "VaelORRelacaoCredPISCOFINS.h"

#include <cmath>

#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "dataaccess/valuehelpers.h"
#include "dataset/dataset.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::VaelORRelacaoCredPISCOFINS {

namespace {

// Section numbers handed to RepPrintSection and compared in DoBeforeSection; the headings 9, 10
// and 11 are printed only from DoBeforeSection, never directly.
constexpr int kSecaoTitulos = 8;     // column captions under the header
constexpr int kSecaoFilial = 9;      // establishment heading (several establishments)
constexpr int kSecaoRegra = 10;      // rule heading
constexpr int kSecaoConta = 11;      // account heading
constexpr int kSecaoRegistro = 12;   // one record
constexpr int kSecaoTotal = 13;      // a total line, also each summary line
constexpr int kSecaoBranco = 14;     // blank line
constexpr int kSecaoSeparador = 15;  // separator line

// Values of pListar: 0 prints records with account and rule totals, 1 prints only the per-account
// summary at each company's end, 2 prints both.
constexpr int kModeloDetalhe = 0;
constexpr int kModeloResumo = 1;
constexpr int kModeloDetalheResumo = 2;

// The breaks follow the account, so the rows must come by account.
const char* const kOrdem = " order by POC.CONTACTB, POC.CODIGOPATRIMONIOOBJCTB";

// The write-offs by the period's end of the whole company, read once per company: a query per
// record was a round trip per row (most of the run on PostgreSQL).
const char* const kSQLBaixas =
    "select CODIGOPATRIMONIOOBJCTB, DATABAIXA from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = :pEmpresa "
    "and DATABAIXA <= :DataFinal";

// Money is worked in whole cents, so that a last quota's balance is exactly zero and every
// rounding is the one of RoundValor (halves away from zero) on the decimal value.
std::int64_t Centavos(double valor) { return std::llround(valor * 100); }
double Reais(std::int64_t centavos) { return static_cast<double>(centavos) / 100; }
// Divides rounding halves away from zero; b must be positive. Example: 5/2 gives (10+2)/4 = 3,
// -5/2 gives -3, and 7/12 gives (14+12)/24 = 1.
std::int64_t DivArred(std::int64_t a, std::int64_t b) {
    return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}
// PIS 1,65 % and COFINS 7,6 % of a base, in cents.
std::int64_t Pis(std::int64_t base) { return DivArred(base * 165, 10000); }
// Example: a base of 12345 cents gives PIS (4073850+10000)/20000 = 204 cents and COFINS
// (18764400+10000)/20000 = 938 cents.
std::int64_t Cofins(std::int64_t base) { return DivArred(base * 760, 10000); }

// Whether a total carries any amount.
bool TemValor(const Totais& t) {
    // The caption Nome is ignored; only the seven amounts are tested.
    return t.Aquisicao != 0 || t.Quota != 0 || t.APropriado != 0 || t.SaldoApropriar != 0 || t.BaseCalculo != 0 ||
           t.PIS != 0 || t.COFINS != 0;
}

// Rule 5 (integral) and any unknown rule count as one month, so their single quota is the whole
// value.
int MesesDaRegra(int regra) {
    switch (regra) {
    case 2: return 12;
    case 3: return 24;
    case 4: return 48;
    default: return 1;
    }
}

// Frees a dataset when the block that made it ends, also when an exception passes.
struct TLiberar {
    // Holds a reference to the pointer, not its value, so the destructor frees whatever the
    // pointer holds at scope end, including a dataset assigned after the guard was built.
    korm::TnClientDataSet*& ds;
    ~TLiberar() { korm::DestruirSQL(ds); }
};

}  // namespace

std::string TVaelORRelacaoCredPISCOFINS::Versao() { return "[versao: 1.1.38.0]"; }

void TVaelORRelacaoCredPISCOFINS::DoParamChange(void*, korm::TnpqParamItem* _AParam) {
    if (!_AParam || !rtl::SameText(_AParam->Name(), "pListar")) return;
    korm::TnpqPowerParam& params = Report->GetParams();
    // Only the combined model (2) uses pQuebrar, in ImprimirTotaisContas, so the field is editable
    // just for it.
    params.EdEnabledField("pQuebrar", params.EdFindFieldControl(_AParam->Name())->GetText() == "2");
}

void TVaelORRelacaoCredPISCOFINS::DoParamEnter(void*, korm::TnpqParamItem*) {}
void TVaelORRelacaoCredPISCOFINS::DoParamExit(void*, korm::TnpqParamItem*) {}

std::string TVaelORRelacaoCredPISCOFINS::DaconCredito(int regra) {
    switch (regra) {
    case 2: return "1/12 avos";
    case 3: return "1/24 avos";
    case 4: return "1/48 avos";
    case 5: return "Lei 11.529/2007 - Integral";
    case 6: return "Depreciação";
    default: return "";
    }
}

double TVaelORRelacaoCredPISCOFINS::CalculoQuotaMensal(double valor, int regra) {
    // Example: 1000.00 under rule 2 is 100000 cents / 12 = 8333.33, rounded to 8333, giving 83.33.
    return Reais(DivArred(Centavos(valor), MesesDaRegra(regra)));
}

bool TVaelORRelacaoCredPISCOFINS::ChecarUltimoMes(int meses, int regra) {
    const int n = MesesDaRegra(regra);
    // Example: rule 3 is on its last quota only at 24 months; rule 5 (one month) is on its last
    // quota for any count.
    return meses == n || n == 1;
}

std::string TVaelORRelacaoCredPISCOFINS::FormatarValor(double valor) { return rtl::FormatFloat("#,##0.00", valor); }

void TVaelORRelacaoCredPISCOFINS::InicializarTotais(Totais& total) { total = Totais{}; }

// Only the amounts are added; para keeps its own caption.
void TVaelORRelacaoCredPISCOFINS::SomarTotais(const Totais& de, Totais& para) {
    para.Aquisicao += de.Aquisicao;
    para.Quota += de.Quota;
    para.APropriado += de.APropriado;
    para.SaldoApropriar += de.SaldoApropriar;
    para.BaseCalculo += de.BaseCalculo;
    para.PIS += de.PIS;
    para.COFINS += de.COFINS;
}

// The DACON base is aliased as VALORPATRIMONIO so ImprimirValores reads the value under one name
// for both queries. A record qualifies when either end of the period falls inside its credit
// window. The values array in ListarValores follows the order the parameters appear: company,
// establishment, start, end, rule.
std::string TVaelORRelacaoCredPISCOFINS::SQLCreditoDacon() const {
    return "select POC.CODIGOPATRIMONIOOBJCTB, PO.DESCRPATRIMONIO, POC.DACONBASECALCULO VALORPATRIMONIO, "
           "PO.DACONBASECALCULO, POC.CONTACTB, PL.DESCRCONTA, POC.DATALCTOPAT, POC.DATAINICIALCRED, POC.DATAFINALCRED "
           "from PATRIMONIOOBJCTB POC join PATRIMONIOOBJ PO on PO.CODIGOEMPRESA = POC.CODIGOEMPRESA and "
           "PO.CODIGOPATRIMONIOOBJ = POC.CODIGOPATRIMONIOOBJ join PLANOESPEC PL on PL.CODIGOEMPRESA = "
           "POC.CODIGOEMPRESA and PL.CONTACTB = POC.CONTACTB where POC.CODIGOEMPRESA = :pCodigoEmpresa and "
           "POC.CODIGOESTAB = :pCodigoEstab and ((:pDataInicial between POC.DATAINICIALCRED and POC.DATAFINALCRED) "
           "or (:pDataFinal between POC.DATAINICIALCRED and POC.DATAFINALCRED)) and PO.DACONCREDITO = "
           ":pDaconCredito" +
           FFiltroConta + kOrdem;
}

// TOTALANTERIOR sums the charges that ended by the period's end, and QUOTAMENSAL sums the same
// account's charges that began within the period. The values in ListarValores follow the parameter
// order: end, start, end, company, establishment, start, end, rule.
std::string TVaelORRelacaoCredPISCOFINS::SQLCreditoDepreciacao() const {
    return "select POC.CODIGOPATRIMONIOOBJCTB, PO.DESCRPATRIMONIO, POC.VALORPATRIMONIO, PO.DACONBASECALCULO, "
           "POC.CONTACTB, PL.DESCRCONTA, POC.DATALCTOPAT, POC.DATAINICIALCRED, POC.DATAFINALCRED, "
           "POC.VALORENCARGOACUM, POC.PERCENTENCARGO,  (select sum(PE1.VALORENCARGO) from PATRIMONIOENCCTB PE1 "
           "where PE1.CODIGOEMPRESA = POC.CODIGOEMPRESA and PE1.CODIGOPATRIMONIOOBJCTB = POC.CODIGOPATRIMONIOOBJCTB "
           "and PE1.DATAFINAL <= :pDataFinalPE1) TOTALANTERIOR,  (select sum(PE2.VALORENCARGO) from "
           "PATRIMONIOENCCTB PE2 where PE2.CODIGOEMPRESA = POC.CODIGOEMPRESA and PE2.CODIGOPATRIMONIOOBJCTB = "
           "POC.CODIGOPATRIMONIOOBJCTB and PE2.CONTACTB = POC.CONTACTB and PE2.DATAINICIAL between "
           ":pDataInicialPE2 and :pDataFinalPE2) QUOTAMENSAL  from PATRIMONIOOBJCTB POC join PATRIMONIOOBJ PO on "
           "PO.CODIGOEMPRESA = POC.CODIGOEMPRESA and PO.CODIGOPATRIMONIOOBJ = POC.CODIGOPATRIMONIOOBJ join "
           "PLANOESPEC PL on PL.CODIGOEMPRESA = POC.CODIGOEMPRESA and PL.CONTACTB = POC.CONTACTB where "
           "POC.CODIGOEMPRESA = :pCodigoEmpresa and POC.CODIGOESTAB = :pCodigoEstab and ((:pDataInicial between "
           "POC.DATAINICIALCRED and POC.DATAFINALCRED) or (:pDataFinal between POC.DATAINICIALCRED and "
           "POC.DATAFINALCRED)) and PO.DACONCREDITO = :pDaconCredito" +
           FFiltroConta + kOrdem;
}

void TVaelORRelacaoCredPISCOFINS::ImprimirInterno() {
    if (Query->IsEmpty()) return;

    // An unreadable competence falls back to date 0, and the period becomes that date's month.
    const rtl::TDateTime competencia = rtl::StrToDateDef(RepParam("pCompetBase"), rtl::TDateTime(0));
    FDataInicial = rtl::StartOfTheMonth(competencia);
    FDataFinal = rtl::EndOfTheMonth(competencia);
    // Forces LerBaixas on the first establishment, since a previous run may have cached another
    // period's write-offs.
    FEmpresaBaixas = -1;  // the write-offs are read for this period
    const std::string estab = rtl::Trim(RepParam("pCodigoEstab"));
    // A blank or zero establishment means all establishments, which turns on the per-establishment
    // heading and total.
    FMultiEstab = rtl::StrToIntDef(estab, 0) == 0;
    FCalculoMensal = rtl::StrToIntDef(RepParam("pCalculoCreditos"), 1) == 1;
    FImprimirSemQuota = rtl::StrToIntDef(RepParam("pImprimirBens"), 1) == 1;
    FModeloRelat = rtl::StrToIntDef(RepParam("pListar"), kModeloDetalheResumo);
    FQuebraSintetico = rtl::StrToIntDef(RepParam("pQuebrar"), 1) == 1;
    // Parsed strictly once, before anything is made: a text that is no interval stops the run
    // with its message, and the condition is rebuilt from the parsed numbers.
    FFiltroConta = korm::FilterInterval("POC.CONTACTB", rtl::Trim(RepParam("pContaCtb")), 1, true, 3);
    korm::TField& fEstab = Query->FieldByName("CODIGOESTAB");
    korm::TField& fEmpresa = Query->FieldByName("CODIGOEMPRESA");

    // The run scope frees the three datasets when the run ends.
    korm::TRunScope execucao(*this);
    execucao.LiberarAoFim(curDados);
    execucao.LiberarAoFim(curBaixa);
    execucao.LiberarAoFim(curTotalContas);
    execucao.CriarCabecalho({.Larguras = {16, 16},
                             .SecaoTitulos = kSecaoTitulos,
                             .PrimeiraFolha = 1,
                             .NumeroLivro = 1,
                             .TextoEstab = estab,
                             .Texto = "",
                             .Flag = false});
    execucao.InstalarAntesDaSecao([this](void* s, int n) { DoBeforeSection(s, n); });

    const int total = Query->RecordCount();
    int contador = 0;
    InicializarTotais(FTotalGeral);
    Query->First();
    int empresaAnterior = fEmpresa.AsInteger();
    FGerouValorEstab = false;
    IniciarTotalContas();
    while (!Query->Eof()) {
        // Restores the record captions each time, since the combined summary in
        // ImprimirTotaisContas switches them to the summary's captions.
        Report->RepObjCaption("EtiquetaDescrisao", "Data");
        Report->RepObjCaption("EtiquetaDescrisao2", "Aquisição");
        FImprimiuFilial = false;
        InicializarTotais(FTotalEstab);
        FCodigoEstab = fEstab.AsInteger();
        FCodigoEmpresa = fEmpresa.AsInteger();
        FCabecalho->Executar(FCodigoEmpresa);

        ListarValores();

        // The establishment heading, and so its total, exists only in multi-establishment runs
        // where a record was printed.
        if (FImprimiuFilial) {
            FTotalEstab.Nome = "*** Total Filial " + std::to_string(FCodigoEstab);
            ImprimirTotais(FTotalEstab);
            if (Query->RecNo() != Query->RecordCount() - 1) LinhaEmBranco();
        }
        // In single-establishment runs and in summary mode no establishment heading is ever
        // printed. In those cases the establishment still reaches the company total.
        if (FImprimiuFilial || !FMultiEstab || FModeloRelat == kModeloResumo) SomarTotais(FTotalEstab, FTotalGeral);

        Report->CSLShowProgress(++contador, total);  // the answer is not asked for here
        Query->Next();
        const bool acabou = Query->Eof();
        // Stays inside the company until the next row belongs to another one or the rows run out.
        if (!acabou && fEmpresa.AsInteger() == empresaAnterior) continue;
        // Company totals print only if some record of the company was accepted. The order is the
        // per-account summary, a separator, then the company total.
        if (FGerouValorEstab) {
            FTotalGeral.Nome = "*** Total ";
            ImprimirTotaisContas();
            Separador();
            ImprimirTotais(FTotalGeral);
            FGerouValorEstab = false;
        }
        if (acabou) break;
        // Starts the next company with empty totals and an empty summary dataset.
        empresaAnterior = fEmpresa.AsInteger();
        InicializarTotais(FTotalGeral);
        IniciarTotalContas();
    }
}

void TVaelORRelacaoCredPISCOFINS::LerBaixas() {
    FBaixas.clear();
    // Recorded before the query, so the next establishment of the same company reuses FBaixas.
    FEmpresaBaixas = FCodigoEmpresa;
    TLiberar liberar{curBaixa};
    // Only write-offs on or before the period's end are read, so a later write-off leaves a record
    // listed.
    curBaixa = korm::ExecutarSQL(kSQLBaixas, {FCodigoEmpresa, FDataFinal}, false, true, -1, "", nullptr, true);
    korm::TField& objeto = curBaixa->Fields(0);
    korm::TField& data = curBaixa->Fields(1);
    for (curBaixa->First(); !curBaixa->Eof(); curBaixa->Next()) {
        // A record may have several (partial write-offs): the earliest decides.
        auto [it, novo] = FBaixas.try_emplace(objeto.AsInteger(), data.AsDateTime());
        if (!novo && data.AsDateTime() < it->second) it->second = data.AsDateTime();
    }
}

void TVaelORRelacaoCredPISCOFINS::ListarValores() {
    // Write-offs are per company, so establishments of one company share one read.
    if (FEmpresaBaixas != FCodigoEmpresa) LerBaixas();
    bool algumaRegra = false;
    {
        TLiberar liberar{curDados};
        for (int regra = 2; regra <= 5; ++regra) {
            const rtl::VariantArray valores = {FCodigoEmpresa, FCodigoEstab, FDataInicial, FDataFinal, regra};
            if (regra == 2)
                curDados = korm::ExecutarSQL(SQLCreditoDacon(), valores, false, false, 10, "", nullptr, true);
            else
                korm::RefreshSQL(curDados, valores, true);
            if (curDados->IsEmpty()) continue;
            // Separates rule blocks that returned rows, even when none of their records is
            // accepted. The depreciation block gets no separating line.
            if (algumaRegra) LinhaEmBranco();
            algumaRegra = true;
            ImprimirValores(regra);
        }
    }
    // A second guard frees the depreciation dataset at the end of the method.
    TLiberar liberar{curDados};
    curDados = korm::ExecutarSQL(
        SQLCreditoDepreciacao(),
        {FDataFinal, FDataInicial, FDataFinal, FCodigoEmpresa, FCodigoEstab, FDataInicial, FDataFinal, 6}, false, false,
        10, "", nullptr, true);
    if (!curDados->IsEmpty()) ImprimirValores(6);
}

void TVaelORRelacaoCredPISCOFINS::ImprimirValores(int regra) {
    korm::TnClientDataSet& d = *curDados;
    // Indexes are looked up again on each call because the DACON and depreciation datasets differ.
    ixCValorPat = d.FieldIndex("VALORPATRIMONIO");
    // Only the depreciation query has these columns; CalcularTotaisPat reads them.
    if (regra == 6) {
        ixCEncAcum = d.FieldIndex("VALORENCARGOACUM");
        ixCTotalAnt = d.FieldIndex("TOTALANTERIOR");
        ixCQuota = d.FieldIndex("QUOTAMENSAL");
    }
    // Kept as members for VerificarBaixa and the calculators, valid only while this dataset lives.
    fldDataLctoPat = &d.FieldByName("DATALCTOPAT");
    fldDataInicioCred = &d.FieldByName("DATAINICIALCRED");
    korm::TField& fConta = d.FieldByName("CONTACTB");
    korm::TField& fDescrConta = d.FieldByName("DESCRCONTA");
    korm::TField& fCodigo = d.FieldByName("CODIGOPATRIMONIOOBJCTB");
    fldCodigo = &fCodigo;
    korm::TField& fDescricao = d.FieldByName("DESCRPATRIMONIO");

    Totais totalConta, totalRegra;
    RepParam("RRegra", DaconCredito(regra));
    // Makes the rule heading print ahead of the first account heading of this rule.
    FImprimirRegra = true;
    bool listou = false;
    const bool detalhe = FModeloRelat == kModeloDetalhe || FModeloRelat == kModeloDetalheResumo;

    d.First();
    while (!d.Eof()) {
        // One account at a time, from its own rows: a total closes only an account that
        // accepted something, under that account's own code and description.
        const double conta = fConta.AsFloat();
        const std::string descricao = fDescrConta.AsString();
        bool contaAceitou = false;
        // Relies on kOrdem: rows of one account are adjacent, so one pass per account sees all of
        // them.
        do {
            RepParam("RNumeroItem", fCodigo.AsFloat());
            RepParam("RDescrPatrimonio", fDescricao.AsStringView());
            RepParam("RDataLctoPat", fldDataLctoPat->AsString());
            bool aceito = VerificarBaixa();
            if (aceito) aceito = regra == 6 ? CalcularTotaisPat(totalConta) : CalcularTotaisDACON(totalConta, regra);
            if (aceito) {
                if (!contaAceitou) {
                    RepParam("RContaCtb", conta);
                    RepParam("RDescrConta", descricao);
                    // Makes DoBeforeSection print the account heading before the first printed
                    // record.
                    FImprimirConta = true;
                    contaAceitou = true;
                }
                listou = true;
                FGerouValorEstab = true;
                if (detalhe) RepPrintSection(kSecaoRegistro);
            }
            d.Next();
        } while (!d.Eof() && fConta.AsFloat() == conta);
        if (contaAceitou) {
            totalConta.Nome = "        *** Total Conta " + rtl::FloatToStr(conta);
            SomarTotais(totalConta, totalRegra);
            SomarTotaisConta(totalConta, conta, descricao);
            if (detalhe) ImprimirTotais(totalConta);
        } else if (TemValor(totalConta)) {
            // An account whose records were all left unlisted prints no total, yet the value an
            // unlisted depreciation record carries (pImprimirBens 0) is never dropped: it goes on
            // to the rule, establishment and company totals and the summary, wherever the
            // records happen to lie.
            SomarTotais(totalConta, totalRegra);
            SomarTotaisConta(totalConta, conta, descricao);
        }
        InicializarTotais(totalConta);
    }
    if (listou) {
        totalRegra.Nome = "     *** Regra " + DaconCredito(regra);
        if (detalhe) ImprimirTotais(totalRegra);
    }
    // Added even when nothing was listed, so unlisted values still reach the establishment.
    SomarTotais(totalRegra, FTotalEstab);
}

bool TVaelORRelacaoCredPISCOFINS::VerificarBaixa() {
    auto it = FBaixas.find(fldCodigo->AsInteger());
    const rtl::TDateTime baixa = it == FBaixas.end() ? rtl::TDateTime(0) : it->second;
    // Records with no write-off read as date 0 and are kept. Example: a write-off on the 10th of
    // the period's month is before the end, so the record is dropped.
    return !(baixa.serial != 0 && baixa < FDataFinal);
}

bool TVaelORRelacaoCredPISCOFINS::CalcularTotaisDACON(Totais& total, int regra) {
    // Integral credit (rule 5) is given only when the launch date's month number equals the
    // period's month number.
    if (regra == 5 && rtl::MonthOf(fldDataLctoPat->AsDateTime()) != rtl::MonthOf(FDataInicial)) return false;
    const int N = MesesDaRegra(regra);
    const std::int64_t v = Centavos(curDados->Fields(ixCValorPat).AsFloat());
    RepParam("RValorPat", FormatarValor(Reais(v)));
    const int n = korm::MonthsBetween(rtl::DateOf(rtl::StartOfTheMonth(fldDataInicioCred->AsDateTime())), FDataFinal);
    // Past the rule's months the record gives no credit.
    if (n > N) return false;

    const std::int64_t q = DivArred(v, N);
    const bool ultimo = ChecarUltimoMes(n, regra);
    std::int64_t quota, apropriado;
    // The last quota takes the remainder so the appropriated sum equals the value exactly.
    // Example: 100000 cents under rule 2 has q = 8333; at n = 12 the quota is 100000 - 11*8333 =
    // 8337, the appropriated amount is 100000 and the balance is 0.
    if (ultimo) {
        quota = v - (n - 1) * q;
        apropriado = (n - 1) * q + quota;
    } else {
        quota = q;
        apropriado = n * q;
    }
    // With pImprimirBens 0, records with no positive quota are rejected before adding anything.
    if (!FImprimirSemQuota && quota <= 0) return false;

    RepParam("RQuota", FormatarValor(Reais(quota)));
    RepParam("RApropriado", FormatarValor(Reais(apropriado)));
    RepParam("RNumMeses", n);
    const std::int64_t saldo = v - apropriado;
    RepParam("RSaldo", FormatarValor(Reais(saldo)));
    // Acquisition, quota, appropriated and balance count only while a balance remains or on the
    // rule's final month.
    if (saldo > 0 || n == N) {
        total.Aquisicao += Reais(v);
        total.Quota += Reais(quota);
        total.APropriado += Reais(apropriado);
        total.SaldoApropriar += Reais(saldo);
    }
    // On the last quota the balance is 0, so the fallback below picks the quota; otherwise the
    // base is the quota.
    std::int64_t base = ultimo ? saldo : quota;
    if (base <= 0) base = quota;
    RepParam("RBaseCalculo", FormatarValor(Reais(base)));
    total.BaseCalculo += Reais(base);

    // With pCalculoCreditos 1 the credit is on the month's base, otherwise on the whole value.
    // Example: 1000.00 under rule 2 gives PIS 1.37 monthly against 16.50 on the whole value.
    const std::int64_t baseCredito = FCalculoMensal ? base : v;
    const std::int64_t pis = Pis(baseCredito), cofins = Cofins(baseCredito);
    RepParam("RCrPIS", FormatarValor(Reais(pis)));
    RepParam("RCrCOFINS", FormatarValor(Reais(cofins)));
    total.PIS += Reais(pis);
    total.COFINS += Reais(cofins);
    return true;
}

bool TVaelORRelacaoCredPISCOFINS::CalcularTotaisPat(Totais& total) {
    const std::int64_t v = Centavos(curDados->Fields(ixCValorPat).AsFloat());
    RepParam("RValorPat", FormatarValor(Reais(v)));
    // Added before the quota check below, so a rejected record still counts its acquisition value.
    total.Aquisicao += Reais(v);
    RepParam("RNumMeses", korm::MonthsBetween(fldDataLctoPat->AsDateTime(), FDataFinal));

    const std::int64_t quota = Centavos(curDados->Fields(ixCQuota).AsFloat());
    // Charges ended by the period's end plus the accumulated charge stored on the record.
    const std::int64_t apropriado =
        Centavos(curDados->Fields(ixCTotalAnt).AsFloat()) + Centavos(curDados->Fields(ixCEncAcum).AsFloat());
    if (!FImprimirSemQuota && quota <= 0) return false;

    const std::int64_t saldo = v - apropriado;
    RepParam("RQuota", FormatarValor(Reais(quota)));
    RepParam("RApropriado", FormatarValor(Reais(apropriado)));
    RepParam("RSaldo", FormatarValor(Reais(saldo)));
    total.Quota += Reais(quota);
    total.APropriado += Reais(apropriado);
    total.SaldoApropriar += Reais(saldo);
    // The month's depreciation charge is also the credit base; pCalculoCreditos does not apply
    // here.
    RepParam("RBaseCalculo", FormatarValor(Reais(quota)));
    total.BaseCalculo += Reais(quota);
    const std::int64_t pis = Pis(quota), cofins = Cofins(quota);
    RepParam("RCrPIS", FormatarValor(Reais(pis)));
    RepParam("RCrCOFINS", FormatarValor(Reais(cofins)));
    total.PIS += Reais(pis);
    total.COFINS += Reais(cofins);
    return true;
}

void TVaelORRelacaoCredPISCOFINS::ImprimirTotais(const Totais& total) {
    RepParam("RNomeTotal", total.Nome);
    RepParam("RTotalAquisicao", FormatarValor(total.Aquisicao));
    RepParam("RTotalQuota", FormatarValor(total.Quota));
    RepParam("RTotalApropriado", FormatarValor(total.APropriado));
    RepParam("RTotalSaldo", FormatarValor(total.SaldoApropriar));
    RepParam("RTotalBaseCalculo", FormatarValor(total.BaseCalculo));
    RepParam("RTotalPIS", FormatarValor(total.PIS));
    RepParam("RTotalCOFINS", FormatarValor(total.COFINS));
    RepPrintSection(kSecaoTotal);
}

void TVaelORRelacaoCredPISCOFINS::LinhaEmBranco() {
    // Clears RTexto so the blank section prints no leftover text.
    RepParam("RTexto", "");
    RepPrintSection(kSecaoBranco);
}

void TVaelORRelacaoCredPISCOFINS::Separador() { RepPrintSection(kSecaoSeparador); }

void TVaelORRelacaoCredPISCOFINS::IniciarTotalContas() {
    // The dataset object is created once and rebuilt for each company.
    if (!curTotalContas) curTotalContas = new korm::TnClientDataSet();
    korm::TnClientDataSet& t = *curTotalContas;
    if (t.Active()) t.Close();
    t.FieldDefs().Clear();
    // Column order matters: SomarTotaisConta and ImprimirTotaisContas address the amounts as
    // Fields(2) to Fields(8).
    t.FieldDefs().Add("Conta", korm::TFieldType::ftInteger);
    t.FieldDefs().Add("Descrisao", korm::TFieldType::ftString, 80);
    for (const char* nome : {"TotValAquisicao", "TotQuotaMensal", "TotApropriado", "TotSaldoApropriar",
                             "TotBaseCalculo", "TotCrPIS", "TotCRCOFINS"})
        t.FieldDefs().Add(nome, korm::TFieldType::ftFloat);
    t.CreateDataSet();
    // Indexed on Conta so FindKey can locate an account's running row.
    t.SetIndexFieldNames("Conta");
}

void TVaelORRelacaoCredPISCOFINS::SomarTotaisConta(const Totais& total, double conta, const std::string& descricao) {
    korm::TnClientDataSet& t = *curTotalContas;
    // The account number is truncated to an integer key. The same account under several rules
    // merges into one row, whose description is the last one written.
    if (t.FindKey({static_cast<std::int64_t>(conta)}))
        t.Edit();
    else
        t.Append();
    t.FieldByName("Conta").SetAsInteger(static_cast<std::int64_t>(conta));
    t.FieldByName("Descrisao").SetAsString(descricao);
    const double valores[] = {total.Aquisicao,   total.Quota, total.APropriado, total.SaldoApropriar,
                              total.BaseCalculo, total.PIS,   total.COFINS};
    for (int i = 0; i < 7; ++i) {
        korm::TField& f = t.Fields(2 + i);
        f.SetAsFloat(f.AsFloat() + valores[i]);  // a new row's empty column reads 0
    }
    t.Post();
}

void TVaelORRelacaoCredPISCOFINS::ImprimirTotaisContas() {
    // The detail model has no summary.
    if (FModeloRelat == kModeloDetalhe) return;
    if (FModeloRelat == kModeloDetalheResumo) {
        // With pQuebrar, the company total is printed before the summary under the summary
        // captions, then the page end is set.
        if (FQuebraSintetico) {
            Report->RepObjCaption("EtiquetaDescrisao", "Descrisão");
            Report->RepObjCaption("EtiquetaDescrisao2", "Conta");
            Separador();
            ImprimirTotais(FTotalGeral);
            Report->SetCSLIsPageEnd(true);
        } else {
            Separador();
        }
    }
    korm::TnClientDataSet& t = *curTotalContas;
    // The summary's nine columns, in their order (Conta, Descrisao, then the seven amounts).
    korm::TField* campos[9];
    for (int i = 0; i < 9; ++i) campos[i] = &t.Fields(i);
    const char* const variaveis[] = {"RTotalAquisicao",   "RTotalQuota", "RTotalApropriado", "RTotalSaldo",
                                     "RTotalBaseCalculo", "RTotalPIS",   "RTotalCOFINS"};
    for (t.First(); !t.Eof(); t.Next()) {
        // Each summary line is captioned as the account and its description.
        RepParam("RNomeTotal", campos[0]->AsString() + " - " + campos[1]->AsString());
        for (int i = 0; i < 7; ++i) RepParam(variaveis[i], FormatarValor(campos[2 + i]->AsFloat()));
        RepPrintSection(kSecaoTotal);
    }
}

void TVaelORRelacaoCredPISCOFINS::DoBeforeSection(void*, int Section) {
    // Each heading printed here goes through this hook again. A record's first print can therefore
    // bring the establishment, rule and account headings, in that order, ahead of it.
    if (Section == kSecaoRegistro && FImprimirConta) {
        FImprimirConta = false;
        RepPrintSection(kSecaoConta);
    } else if (Section == kSecaoConta && FImprimirRegra) {
        FImprimirRegra = false;
        RepPrintSection(kSecaoRegra);
    } else if (Section == kSecaoRegra && FMultiEstab && !FImprimiuFilial) {
        FImprimiuFilial = true;
        RepPrintSection(kSecaoFilial);
    }
}

}  // namespace vael::VaelORRelacaoCredPISCOFINS

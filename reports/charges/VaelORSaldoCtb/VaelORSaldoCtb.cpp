/*
 * Prints asset-account balances at a month's end, one company of the main query at a time. For
 * each company it opens three datasets by SQL: charges grouped by account and establishment,
 * acquisition values, and write-offs. The last two are linked as details of the charges on
 * CONTACTB;CODIGOESTAB. It then builds the company's chart plan with acquisition value and balance
 * (charges minus write-offs) and prints it depth-first. ImprimirInterno must fix the date, the
 * depreciation type and the flags before any company is processed, because the SQL and the listing
 * read them.
 */
#include "VaelORSaldoCtb.h"

#include "ValorEntreParenteses.h"
#include "dataaccess/datamodule.h"
#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "engine/runscope.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/strings.h"
#include "suite/TPlanoServicos.h"

namespace vael::VaelORSaldoCtb {

namespace {

constexpr int kSecaoTitulos = 8;  // column captions, printed by the header under it
constexpr int kSecaoLinha = 9;    // one account, or one establishment of an account
constexpr int kSecaoBranco = 10;  // blank line before a synthetic account

// The establishment is joined last, with `cross join` and its condition in the WHERE clause (the
// same rows): SQLite keeps a cross join's right-hand table as the inner loop, where the few
// establishments are looked up by key. Joined with `on`, SQLite took them as the outer loop and
// read the company's items (or allocations) once for each. PostgreSQL plans either text freely.
const char* const kSqlEncargos =
    "select PE.CLASSIFCONTA , E.CONTACTB , E.CODIGOESTAB , S.APELIDOESTAB , sum(E.VALOR) Valor from "
    "PATENCCONTACONTABIL E join PATBEM P on E.CODIGOBEM = P.CODIGOBEM join PLANOESPEC PE on PE.CODIGOEMPRESA = "
    "P.CODIGOEMPRESA and PE.CONTACTB = E.CONTACTB cross join ESTAB S where S.CODIGOEMPRESA = P.CODIGOEMPRESA and "
    "S.CODIGOESTAB = E.CODIGOESTAB and P.CODIGOEMPRESA = :pCODIGOEMPRESA and E.DATAFINAL <= :pDataFinal and "
    "E.TIPODEPRECIACAO %s 1 and E.TIPOCONFIGURACAO = :pTipoConfiguracao %s %s and E.TIPOENCARGO in(1,5,6) group "
    "by PE.CLASSIFCONTA , E.CONTACTB , E.CODIGOESTAB , S.APELIDOESTAB order by 2, 3";

// Counts allocations still valid at the final date: open-ended and started by then, or spanning
// it. The value is CC.VALOR when the configuration's TIPODEPRECIACAO is 1, else VALORSOCIETARIO.
// Only the lowest CODIGOCFGBEM per asset joins, so an asset counts once. The four "%s" places take
// two operators, then the establishment and account filters.
const char* const kSqlAquisicoes =
    "select PE.CLASSIFCONTA  ,CC.CONTACTB  ,CC.CODIGOESTAB  ,S.APELIDOESTAB  ,SUM(case when CF.TIPODEPRECIACAO = 1 "
    "then COALESCE(CC.VALOR,0) else COALESCE(CF.VALORSOCIETARIO,0) end) VALOR  from patbemcontacontabil CC  join "
    "PLANOESPEC PE  on PE.CODIGOEMPRESA = CC.CODIGOEMPRESA  and PE.CONTACTB = CC.CONTACTB  join patcfgbem CF  on "
    "CF.CODIGOBEM = CC.CODIGOBEM  and CF.TIPODEPRECIACAO %s 1  and CF.TIPOCONFIGURACAO = :pTipoConfiguracao  and "
    "CF.CODIGOCFGBEM = (select min(M.CODIGOCFGBEM) from patcfgbem M  where M.codigobem = CC.CODIGOBEM  and "
    "M.TIPODEPRECIACAO %s 1  and M.TIPOCONFIGURACAO = CF.TIPOCONFIGURACAO)  cross join ESTAB S  where "
    "S.CODIGOEMPRESA = CC.CODIGOEMPRESA  and S.CODIGOESTAB = CC.CODIGOESTAB  and CC.CODIGOEMPRESA = :pCodigoEmpresa  "
    "and ((CC.datafinal is "
    "null and CC.DATAINICIAL <= :pDatafinal) or  (CC.DATAFINAL >= :pDatafinal and CC.DATAINICIAL <= :pDatafinal))  "
    "%s  %s  group by PE.CLASSIFCONTA  ,CC.CONTACTB  ,CC.CODIGOESTAB  ,S.APELIDOESTAB  order by 2,3 ";

// Write-offs end strictly before the final date, while charges use <=. With no establishment join,
// a write-off only shows under a charge row of the same account and establishment, through the
// master link.
const char* const kSqlBaixas =
    "select E.CONTACTB , E.CODIGOESTAB , sum(E.VALOR) Valor from PATENCCONTACONTABIL E join PATBEM P on "
    "E.CODIGOBEM = P.CODIGOBEM where P.CODIGOEMPRESA = :pCODIGOEMPRESA and E.DATAFINAL < :pDataFinal and "
    "E.TIPODEPRECIACAO %s 1 and E.TIPOCONFIGURACAO = :pTipoConfiguracao %s %s and E.TIPOENCARGO in(2,3,4,7) group "
    "by E.CONTACTB , E.CODIGOESTAB  order by 1,2 ";

}  // namespace

std::string TVaelORSaldoCtb::Versao() { return "[versao: 1.1.40.0]"; }

// _ARx is passed through untouched: 1 for the acquisition column, 2 for the balance column.
std::string TVaelORSaldoCtb::FormatarValor(double _AValor, int _ARx) {
    return charges::FormatarValor(*this, _AValor, _ARx);
}

void TVaelORSaldoCtb::LinhaEmBranco() { charges::LinhaEmBranco(*this, kSecaoBranco); }

void TVaelORSaldoCtb::ImprimirInterno() {
    // An empty main query prints nothing and leaves the date parameters as given.
    if (Query->IsEmpty()) return;

    // A blank or invalid date stays TDateTime(0). Any other date moves to its month's end and is
    // written back, e.g. 15/02/2024 becomes 29/02/2024.
    FDataFinal = rtl::StrToDateDef(RepParam("pDataFinal"), rtl::TDateTime(0));
    if (FDataFinal != rtl::TDateTime(0)) {
        FDataFinal = rtl::EndOfTheMonth(FDataFinal);
        Report->GetParams().Param("pDataFinal")->SetValue(rtl::FormatDateTime("dd/mm/yyyy", FDataFinal));
    }
    Report->GetParams().Param("pPeriodo")->SetValue(rtl::FormatDateTime("mm/yyyy", FDataFinal));

    // "1" in pRelacionarEstab lists one line per establishment under each analytic account.
    FRelacConta = rtl::StrToIntDef(RepParam("pRelacionarEstab"), 0) == 1;
    FListarMovimentoZero = rtl::StrToIntDef(RepParam("pListarMovimentoZero"), 0) == 1;
    FTipoDepreciacao = rtl::StrToInt(RepParam("pTipoDepreciacao"));
    FTipoConfiguracao = 1;
    // Type 2 becomes depreciation 1 with configuration 2. So 0 gives "TIPODEPRECIACAO = 1" with
    // configuration 1, 1 gives "<> 1" with configuration 1, and 2 gives "<> 1" with configuration
    // 2.
    if (FTipoDepreciacao == 2) {
        FTipoDepreciacao = 1;
        FTipoConfiguracao = 2;
    }

    korm::TRunScope execucao(*this);
    execucao.CriarCabecalho({.Larguras = {11, 11},
                             .SecaoTitulos = kSecaoTitulos,
                             .PrimeiraFolha = 1,
                             .NumeroLivro = 1,
                             .TextoEstab = rtl::Trim(RepParam("pCodigoEstab"))});
    execucao.LiberarAoFim(cdsEncargosConta);
    execucao.LiberarAoFim(cdsAquisicoesConta);
    execucao.LiberarAoFim(cdsBaixasConta);

    // One ProcessarEmpresa per company row, each reopening all three datasets.
    for (Query->First(); !Query->Eof(); Query->Next()) ProcessarEmpresa();
}

void TVaelORSaldoCtb::LiberarDados() {
    // The details first: they follow the master.
    korm::DestruirSQL(cdsBaixasConta);
    korm::DestruirSQL(cdsAquisicoesConta);
    korm::DestruirSQL(cdsEncargosConta);
}

// Charges open first: acquisitions may append rows to them, and both details need them as master.
// The plan is built only after all three are open. A company whose charges dataset stays empty
// prints nothing, header included.
void TVaelORSaldoCtb::ProcessarEmpresa() {
    FCodigoEmpresa = Query->FieldByName("CODIGOEMPRESA").AsInteger();
    LiberarDados();
    AbrirEncargosConta();
    AbrirAquisicoesConta();
    AbrirBaixasConta();
    MontarPlano();
    if (!cdsEncargosConta->IsEmpty()) {
        FCabecalho->Executar(FCodigoEmpresa);
        ListarContaContabil();
    }
}

// The fragments fill the "%s" places in order. The values follow the order in which each parameter
// name first appears in the text, so a name used twice (pDatafinal) takes one value.
korm::TnClientDataSet* TVaelORSaldoCtb::Abrir(const std::string& texto, const std::vector<std::string>& lugares,
                                              const rtl::VariantArray& valores) {
    return korm::ExecutarSQL(rtl::Format(texto, lugares), valores, true, false, -1, "", nullptr, true);
}

// A blank filter yields an empty fragment, so its "%s" place vanishes. Otherwise the fragment
// follows a condition in the text and carries its own connector.
std::string TVaelORSaldoCtb::FiltroEstab(const std::string& coluna) {
    const std::string texto = RepParam("pCodigoEstab");
    if (rtl::Trim(texto).empty()) return "";
    return korm::FilterInterval(coluna, texto, {1}, true, 1, 1);
}

std::string TVaelORSaldoCtb::FiltroConta(const std::string& coluna) {
    const std::string texto = RepParam("pContaCtb");
    if (rtl::Trim(texto).empty()) return "";
    return korm::FilterInterval(coluna, texto, {1}, true, 1, 1);
}

void TVaelORSaldoCtb::AbrirEncargosConta() {
    const std::string operador = FTipoDepreciacao == 0 ? "=" : "<>";
    cdsEncargosConta = Abrir(kSqlEncargos, {operador, FiltroEstab("E.CODIGOESTAB"), FiltroConta("E.CONTACTB")},
                             {FCodigoEmpresa, FDataFinal, FTipoConfiguracao});
}

// Two operators, because the text compares TIPODEPRECIACAO both in the join and in the min
// subquery.
void TVaelORSaldoCtb::AbrirAquisicoesConta() {
    const std::string operador = FTipoDepreciacao == 0 ? "=" : "<>";
    cdsAquisicoesConta =
        Abrir(kSqlAquisicoes, {operador, operador, FiltroEstab("CC.CODIGOESTAB"), FiltroConta("CC.CONTACTB")},
              {FTipoConfiguracao, FCodigoEmpresa, FDataFinal});
    if (FListarMovimentoZero) {
        // An acquisition without charges still gets its line: a charge row of 0.
        for (cdsAquisicoesConta->First(); !cdsAquisicoesConta->Eof(); cdsAquisicoesConta->Next()) {
            const double conta = cdsAquisicoesConta->FieldByName("CONTACTB").AsFloat();
            const int estab = cdsAquisicoesConta->FieldByName("CODIGOESTAB").AsInteger();
            // A pair already charged is skipped, so at most one row per account and establishment.
            // The zero row gets the pair into the plan and makes the company print.
            if (cdsEncargosConta->FindKey({conta, estab})) continue;
            cdsEncargosConta->Append();
            for (const char* campo : {"CLASSIFCONTA", "CONTACTB", "CODIGOESTAB", "APELIDOESTAB"})
                cdsEncargosConta->FieldByName(campo).SetAsVariant(cdsAquisicoesConta->FieldByName(campo).AsVariant());
            cdsEncargosConta->FieldByName("Valor").SetAsFloat(0);
            cdsEncargosConta->Post();
        }
    }
    // The link is set after the appends, so appended rows also find their acquisition detail.
    cdsAquisicoesConta->SetMasterSource(cdsEncargosConta, "CONTACTB;CODIGOESTAB");
}

void TVaelORSaldoCtb::AbrirBaixasConta() {
    const std::string operador = FTipoDepreciacao == 0 ? "=" : "<>";
    cdsBaixasConta = Abrir(kSqlBaixas, {operador, FiltroEstab("E.CODIGOESTAB"), FiltroConta("E.CONTACTB")},
                           {FCodigoEmpresa, FDataFinal, FTipoConfiguracao});
    cdsBaixasConta->SetMasterSource(cdsEncargosConta, "CONTACTB;CODIGOESTAB");
}

// The SQL groups by account and establishment, so the first detail row holds the whole value.
double TVaelORSaldoCtb::ValorDetalhe(korm::TnClientDataSet* detalhe) {
    return detalhe->IsEmpty() ? 0.0 : detalhe->FieldByName("Valor").AsFloat();
}

// A fresh plan per company. Accounts without movement enter first with no values. Then each
// charges row adds its acquisition value and balance, e.g. charges 110,00 and write-offs 14,00
// give 96,00.
void TVaelORSaldoCtb::MontarPlano() {
    FPlano = suite::TPlanoServicos::NovoPlanoConta(static_cast<double>(FCodigoEmpresa));
    if (FListarMovimentoZero) IncluirContasSemMovimento();
    for (cdsEncargosConta->First(); !cdsEncargosConta->Eof(); cdsEncargosConta->Next()) {
        suite::TRecInfoValorPlano r;
        r.CodigoItem = cdsEncargosConta->FieldByName("ContaCtb").AsFloat();
        r.ClassifItem = cdsEncargosConta->FieldByName("CLASSIFCONTA").AsString();
        r.ValorItem = ValorDetalhe(cdsAquisicoesConta);
        r.SaldoItem = cdsEncargosConta->FieldByName("Valor").AsFloat() - ValorDetalhe(cdsBaixasConta);
        FPlano->AdicionarValor(r);
    }
}

void TVaelORSaldoCtb::IncluirContasSemMovimento() {
    // The module holds the fixed-asset chart of the company of the main query's current row,
    // so no other company's account enters this company's plan.
    std::unique_ptr<korm::TnDataModule> modulo = korm::CriarDM("TDrunDCPlanoEspecImob", nullptr, "");
    korm::TnDMClientDataSet& tabela = modulo->AsClientDataSet();
    korm::TnClientDataSet* ds = tabela.ClientDataSet();
    // The table opens only if the module has not opened it already.
    if (!ds->Active()) tabela.Abrir();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // Only rows with TIPOCONTA 2 enter the plan.
        if (ds->FieldByName("TIPOCONTA").AsInteger() != 2) continue;
        suite::TRecInfoValorPlano r;
        r.CodigoItem = ds->FieldByName("ContaCtb").AsFloat();
        r.ClassifItem = ds->FieldByName("CLASSIFCONTA").AsString();
        FPlano->AdicionarValor(r);
    }
}

void TVaelORSaldoCtb::ListarContaContabil() {
    const auto itens = FPlano->Itens();  // the enumerator needs the list alive
    auto e = itens->GetEnumerator();
    while (e.MoveNext()) ImprimirNo(e.Current());
}

// Prints parent before children, recursing as deep as the chart goes. TipoItem 1 prints as
// synthetic, any other value as analytic.
void TVaelORSaldoCtb::ImprimirNo(const std::shared_ptr<suite::IItemPlano>& item) {
    if (item->TipoItem() == 1)
        ImprimirSintetica(item);
    else
        ImprimirAnalitica(item);
    auto filhos = item->Filhos();
    auto e = filhos->GetEnumerator();
    while (e.MoveNext()) ImprimirNo(e.Current());
}

// A synthetic line takes the blank line before it, RTipo "S" and the item's totals.
void TVaelORSaldoCtb::ImprimirSintetica(const std::shared_ptr<suite::IItemPlano>& item) {
    LinhaEmBranco();
    RepParam("RCodigo", rtl::FloatToStr(item->CodigoItem()));
    RepParam("RTipo", "S");
    RepParam("RClassificacao", item->ClassificacaoItem());
    RepParam("RValorAquisicao", FormatarValor(item->TotalValor(), 1));
    RepParam("RTotalPeriodo", FormatarValor(item->TotalSaldo(), 2));
    RepPrintSection(kSecaoLinha);
}

// Without establishments, one line from the item's totals. With them, one line per charges row of
// the account. An account added only by IncluirContasSemMovimento then has no rows and prints
// nothing.
void TVaelORSaldoCtb::ImprimirAnalitica(const std::shared_ptr<suite::IItemPlano>& item) {
    const double codigo = item->CodigoItem();
    if (!FRelacConta) {
        RepParam("RCodigo", rtl::FloatToStr(codigo));
        RepParam("RTipo", "");
        RepParam("RClassificacao", item->ClassificacaoItem());
        RepParam("RValorAquisicao", FormatarValor(item->TotalValor(), 1));
        RepParam("RTotalPeriodo", FormatarValor(item->TotalSaldo(), 2));
        RepPrintSection(kSecaoLinha);
        return;
    }
    // The index is set only when it differs. CancelRange clears the previous account's range
    // before the new one is applied.
    if (cdsEncargosConta->IndexFieldNames() != "CONTACTB;CodigoEstab")
        cdsEncargosConta->SetIndexFieldNames("CONTACTB;CodigoEstab");
    cdsEncargosConta->CancelRange();
    cdsEncargosConta->SetRange({codigo}, {codigo});
    for (cdsEncargosConta->First(); !cdsEncargosConta->Eof(); cdsEncargosConta->Next()) {
        RepParam("RCodigo", rtl::FloatToStr(codigo));
        RepParam("RTipo", "");
        // The establishment's nickname follows the classification, e.g. "1.1.001" and "Matriz"
        // give "1.1.001 Matriz".
        RepParam("RClassificacao",
                 item->ClassificacaoItem() + " " + cdsEncargosConta->FieldByName("APELIDOESTAB").AsString());
        RepParam("RValorAquisicao", FormatarValor(ValorDetalhe(cdsAquisicoesConta), 1));
        // Moving the master re-points both details, so the balance is this establishment's charges
        // minus its own write-offs, e.g. 100,00 − 14,00 = 86,00.
        RepParam("RTotalPeriodo",
                 FormatarValor(cdsEncargosConta->FieldByName("Valor").AsFloat() - ValorDetalhe(cdsBaixasConta), 2));
        RepPrintSection(kSecaoLinha);
    }
}

}  // namespace vael::VaelORSaldoCtb

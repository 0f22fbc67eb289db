/*
 * Runs the charge-balance listing its members share. ImprimirInterno reads the period and builds
 * the header and the member's module once. For each company row of the main query it reruns the
 * module with that company's code and hands a non-empty result to the member's Listar.
 * ListarLinhas resolves the field indexes of cdsDados and prints one line section per row. When
 * RelacionarConta holds, it also prints detail lines from cdsDadosAdic, restricted to the row's
 * branch and code. PreencherValores and LinhaSintetica read those indexes, so they only work once
 * ListarLinhas has set them.
 */
#include "SaldoEncargoListagem.h"

#include "ValorEntreParenteses.h"
#include "engine/runscope.h"
#include "runtime/convert.h"
#include "runtime/strings.h"

namespace vael::charges {

// The three parameter hooks are empty, so editing a parameter in the dialog triggers nothing here.
void TSaldoEncargoListagem::DoParamChange(void*, korm::TnpqParamItem*) {}
void TSaldoEncargoListagem::DoParamEnter(void*, korm::TnpqParamItem*) {}
void TSaldoEncargoListagem::DoParamExit(void*, korm::TnpqParamItem*) {}

// Delegates to the shared bracket convention; _ARx picks the column whose "R" label receives ")"
// when the value is negative.
std::string TSaldoEncargoListagem::FormatarValor(double _AValor, int _ARx) {
    return charges::FormatarValor(*this, _AValor, _ARx);
}

void TSaldoEncargoListagem::LinhaEmBranco() { charges::LinhaEmBranco(*this, kSecaoBranco); }

// Copies the report's choices into the module's parameters but forces pTotalizarSintetica to "1".
// The dates come from FDataInicial and FDataFinal, so this only gives the chosen period after
// ImprimirInterno has parsed them.
void TSaldoEncargoListagem::DefinirParametrosContaCtb(korm::TnDMParams& p) {
    p.ParamByName("pRelacionarEstab").SetValue(RepParam("pRelacionarEstab"));
    p.ParamByName("pCodigoEstab").SetAsString(RepParam("pCodigoEstab"));
    p.ParamByName("pTotalizarSintetica").SetValue("1");
    p.ParamByName("pListarMovimentoZero").SetValue(RepParam("pListarMovimentoZero"));
    p.ParamByName("pDataInicial").SetAsDate(FDataInicial);
    p.ParamByName("pDataFinal").SetAsDate(FDataFinal);
    p.ParamByName("pContaCtb").SetAsString(RepParam("pContaCtb"));
    p.ParamByName("pClassif").SetAsString(RepParam("pClassif"));
}

void TSaldoEncargoListagem::ImprimirInterno() {
    // An empty main query prints nothing: no header is built and the dates are not even checked.
    if (Query->IsEmpty()) return;

    // An unreadable date becomes TDateTime(0). If both are unreadable, they are equal and pass the
    // check below.
    FDataInicial = rtl::StrToDateDef(RepParam("pDataInicial"), rtl::TDateTime(0));
    FDataFinal = rtl::StrToDateDef(RepParam("pDataFinal"), rtl::TDateTime(0));
    if (FDataInicial > FDataFinal) throw rtl::Exception("A data inicial deve ser inferior a data final.");
    korm::TField& fEmpresa = Query->FieldByName("CODIGOEMPRESA");

    korm::TRunScope execucao(*this);
    const int largura = LarguraCabecalho();
    execucao.CriarCabecalho({.Larguras = {largura, largura},
                             .SecaoTitulos = kSecaoTitulos,
                             .PrimeiraFolha = 1,
                             .NumeroLivro = 1,
                             .TextoEstab = rtl::Trim(RepParam("pCodigoEstab"))});
    // The module and its run parameters are set up once; only pCodigoEmpresa changes from company
    // to company.
    korm::TnDMPowerParam& modulo = execucao.Adotar(korm::CriarDMNovo(NomeModulo()));
    DefinirParametrosModulo(modulo.Params());

    const int total = Query->RecordCount();
    int n = 0;
    for (Query->First(); !Query->Eof(); Query->Next()) {
        ++n;
        FCodigoEmpresa = fEmpresa.AsInteger();
        modulo.Params().ParamByName("pCodigoEmpresa").SetAsInteger(FCodigoEmpresa);
        modulo.ExecutarConsulta();
        // The component and its index are taken again after every execution rather than kept from
        // the previous company.
        cdsDados = &modulo.Componente("nClientDataSet");
        cdsDados->SetIndexFieldNames("CLASSIF;TIPO;DESCR;CODIGOESTAB");
        // Without account detail the pointer stays null; ListarLinhas checks RelacionarConta again
        // before ImprimirDetalhe dereferences it.
        cdsDadosAdic = RelacionarConta() ? &modulo.Componente("cdsDetalhamento") : nullptr;
        if (cdsDadosAdic != nullptr) cdsDadosAdic->SetIndexFieldNames("CodigoEstab;Codigo;Conta");
        // A company whose module result is empty gets no header and no lines, but the progress
        // count still advances.
        if (!cdsDados->IsEmpty()) {
            FCabecalho->Executar(FCodigoEmpresa);
            Listar();
        }
        Report->CSLShowProgress(n, total);  // the listing always runs to the end
    }
    cdsDados = nullptr;
    cdsDadosAdic = nullptr;
}

void TSaldoEncargoListagem::PreencherValores() {
    // Columns 1 and 2 set the closing labels R1 and R2 respectively.
    RepParam("RTotalAnterior", FormatarValor(cdsDados->Fields(ixTotalAnterior).AsFloat(), 1));
    RepParam("RTotalPeriodo", FormatarValor(cdsDados->Fields(ixTotalPeriodo).AsFloat(), 2));
}

bool TSaldoEncargoListagem::LinhaSintetica() { return cdsDados->Fields(ixTipo).AsInteger() == 1; }

void TSaldoEncargoListagem::ListarLinhas() {
    // Indexes are resolved again for each company's listing because cdsDados is refetched after
    // every execution.
    ixTipo = cdsDados->FieldByName("TIPO").Index();
    ixCodigo = cdsDados->FieldByName("CODIGO").Index();
    ixClassifConta = cdsDados->FieldByName("CLASSIF").Index();
    ixNomeConta = cdsDados->FieldByName("DESCR").Index();
    ixCodigoEstab = cdsDados->FieldByName("CODIGOESTAB").Index();
    ixApelidoEstab = cdsDados->FieldByName("APELIDOESTAB").Index();
    ixTotalAnterior = cdsDados->FieldByName("TOTALANTERIOR").Index();
    ixTotalPeriodo = cdsDados->FieldByName("TOTALPERIODO").Index();

    cdsDados->First();
    while (!cdsDados->Eof()) {
        const std::string classif = cdsDados->Fields(ixClassifConta).AsString();
        const std::string descr = cdsDados->Fields(ixNomeConta).AsString();
        const std::string tipo = cdsDados->Fields(ixTipo).AsString();
        // A branch row (non-zero CODIGOESTAB) never gets the "S" mark and appends the branch
        // nickname. For example, "1.01", "Caixa" and "Filial" give "1.01  Caixa  Filial".
        if (cdsDados->Fields(ixCodigoEstab).AsInteger() != 0) {
            RepParam("RTipo", "");
            RepParam("RClassificacao", classif + "  " + descr + "  " + cdsDados->Fields(ixApelidoEstab).AsString());
        } else {
            RepParam("RTipo", tipo == "1" ? "S" : "");
            RepParam("RClassificacao", classif + "  " + descr);
        }
        RepParam("RCodigo", cdsDados->Fields(ixCodigo).AsStringView());
        PreencherValores();
        RepPrintSection(kSecaoLinha);
        // Detail lines follow only non-synthetic rows, and only in members that enable them.
        if (RelacionarConta() && tipo != "1") ImprimirDetalhe();
        // At the end the last row stays current: a listing that ends on a synthetic row ends
        // with a blank line.
        cdsDados->Next();
        // After Next the test reads the row about to print, so the blank line lands before each
        // synthetic row rather than after it.
        if (LinhaSintetica()) LinhaEmBranco();
    }
    if (!Report->CSLIsPageEnd()) Report->SetCSLIsPageEnd(true);
}

void TSaldoEncargoListagem::ImprimirDetalhe() {
    const int estab = cdsDados->Fields(ixCodigoEstab).AsInteger();
    const double codigo = cdsDados->Fields(ixCodigo).AsFloat();
    const std::string classif = cdsDados->Fields(ixClassifConta).AsString();
    korm::TField& fConta = cdsDadosAdic->FieldByName("Conta");
    korm::TField& fDescrConta = cdsDadosAdic->FieldByName("DescrConta");
    korm::TField& fValorTotal = cdsDadosAdic->FieldByName("ValorTotal");
    korm::TField& fValorTotalAcum = cdsDadosAdic->FieldByName("ValorTotalAcum");
    // Limits the detail rows to the current row's branch and code, the two leading fields of the
    // index set in ImprimirInterno.
    cdsDadosAdic->SetRange({estab, codigo}, {estab, codigo});
    for (; !cdsDadosAdic->Eof(); cdsDadosAdic->Next()) {
        RepParam("RCodigo", fConta.AsFloat());
        // The detail classification is the row's own plus ".001"; for example, "1.01" becomes
        // "1.01.001  " followed by the account description.
        RepParam("RClassificacao", classif + ".001  " + fDescrConta.AsString());
        RepParam("RTotalAnterior", FormatarValor(fValorTotal.AsFloat(), 1));
        RepParam("RTotalPeriodo", FormatarValor(fValorTotalAcum.AsFloat(), 2));
        RepPrintSection(kSecaoDetalhe);
    }
    // Drops the range so the next row can set its own.
    cdsDadosAdic->CancelRange();
}

}  // namespace vael::charges

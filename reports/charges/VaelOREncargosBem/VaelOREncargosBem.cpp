/*
 * Lists one month's depreciation charges over the plan tree of ledger accounts, cost centres or
 * physical locations, once per company row of Query. For each company, GerarDados loads the
 * service rows into cdsDadosConta and, when accounts are related under centres or locations,
 * merges them into cdsMesclado, one row per item and establishment. cdsDados points at whichever
 * set is listed. MontarPlano feeds cdsDados into a plan that rolls values up the tree, and
 * ListarPlano walks that tree to print synthetic, analytic, establishment and account lines. The
 * ix* indexes, cdsDados and FPlano are shared state and are valid only after GerarDados and
 * MontarPlano have run for the current company.
 */
#include "VaelOREncargosBem.h"

#include "ValorEntreParenteses.h"
#include "dataaccess/sql.h"
#include "engine/runscope.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"
#include "suite/TPlanoServicos.h"
#include "suite/TVaelServicos.h"

namespace vael::VaelOREncargosBem {

namespace {

constexpr int kSecaoTitulos = 8;  // column captions, printed by the header under it
constexpr int kSecaoLinha = 9;    // an item, an establishment of an item or a ledger account
constexpr int kSecaoBranco = 10;  // blank line before a synthetic item

// Items of each plan for the company, in classification and type order, with the same CLASSIF and
// CodigoAlocacao names as the service rows. For ledger accounts, only rows with CONTAIMOB = 1 are
// read.
const char* const kSqlContas =
    "select CLASSIFCONTA CLASSIF , TIPOCONTA , CONTACTB CodigoAlocacao  from planoespec where codigoempresa = "
    ":pCodigoEmpresa  and CONTAIMOB = 1 order by 1,2 ";
const char* const kSqlCentros =
    "select CLASSIFCENTROCUSTO CLASSIF , TIPOCENTROCUSTO , CODIGOCENTROCUSTO CodigoAlocacao  from centrocusto where "
    "codigoempresa = :pCodigoEmpresa order by 1,2 ";
const char* const kSqlLocais =
    "select CLASSIFLOCALFISICO CLASSIF , TIPOLOCALFISICO , CODIGOLOCALFISICO CodigoAlocacao  from LOCALFISICO where "
    "codigoempresa = :pCodigoEmpresa order by 1,2 ";

// Cancels a range on every way out of the block that set it.
struct TCancelarRange {
    korm::TnClientDataSet* ds;
    ~TCancelarRange() { ds->CancelRange(); }
};

}  // namespace

std::string TVaelOREncargosBem::Versao() { return "[versao: 1.1.26.0]"; }

std::string TVaelOREncargosBem::FormatarValor(double _AValor, int _ARx) {
    return charges::FormatarValor(*this, _AValor, _ARx);
}

void TVaelOREncargosBem::LinhaEmBranco() { charges::LinhaEmBranco(*this, kSecaoBranco); }

// StrToInt throws on text that is not a number, such as "x", so a bad pTipoAlocacao stops the run.
int TVaelOREncargosBem::TipoAlocacao() const { return rtl::StrToInt(RepParam("pTipoAlocacao")); }

void TVaelOREncargosBem::ImprimirInterno() {
    // On an empty query the method returns before pDataFinal is written, so that parameter keeps
    // whatever value it had.
    if (Query->IsEmpty()) return;

    FDataInicial = rtl::StrToDateDef(RepParam("pDataInicial"), rtl::TDateTime(0));
    FRelacEstab = rtl::StrToIntDef(RepParam("pRelacionarEstab"), 0) == 1;
    FListarMovimentoZero = rtl::StrToIntDef(RepParam("pListarMovimentoZero"), 0) == 1;
    // pDataFinal is the last day of the month of pDataInicial, for example 10/02/2024 gives
    // 29/02/2024.
    Report->GetParams().Param("pDataFinal")->SetAsDate(rtl::EndOfTheMonth(FDataInicial));
    korm::TField& fEmpresa = Query->FieldByName("CODIGOEMPRESA");
    // Both pointers are cleared before the datasets are handed to the run scope, so that nothing
    // from an earlier run is released twice.
    cdsDados = nullptr;
    cdsDadosConta = nullptr;

    korm::TRunScope execucao(*this);
    execucao.CriarCabecalho({.Larguras = {12, 12},
                             .SecaoTitulos = kSecaoTitulos,
                             .PrimeiraFolha = 1,
                             .NumeroLivro = 1,
                             .TextoEstab = rtl::Trim(RepParam("pCodigoEstab"))});
    // The datasets are handed to the run scope for release at the end of the run, including when a
    // later step throws.
    execucao.LiberarAoFim(cdsDadosConta);
    execucao.LiberarAoFim(cdsMesclado);

    const int total = Query->RecordCount();
    int n = 0;
    for (Query->First(); !Query->Eof(); Query->Next()) {
        FCodigoEmpresa = fEmpresa.AsInteger();
        GerarDados();
        MontarPlano();
        // A company without rows gets neither a header nor lines, but it still counts toward the
        // progress.
        if (!cdsDados->IsEmpty()) {
            FCabecalho->Executar(FCodigoEmpresa);
            ListarPlano();
        }
        Report->CSLShowProgress(++n, total);  // the listing always runs to the end
    }
    cdsDados = nullptr;
}

void TVaelOREncargosBem::LiberarDados() {
    cdsDados = nullptr;
    korm::DestruirSQL(cdsMesclado);
    korm::DestruirSQL(cdsDadosConta);
}

void TVaelOREncargosBem::GerarDados() {
    // Only the exact text "1" turns on the account lines.
    FRelacionarConta = RepParam("pRelacionarConta") == "1";
    const int tipo = TipoAlocacao();
    FTipoDepreciacao = rtl::StrToInt(RepParam("pTipoDepreciacao"));
    FTipoConfiguracao = 1;
    // A pTipoDepreciacao of 2 is sent as depreciation type 1 under configuration 2, which gives
    // the fair-value basis. Every other value is sent unchanged under configuration 1.
    if (FTipoDepreciacao == 2) {
        FTipoDepreciacao = 1;
        FTipoConfiguracao = 2;
    }

    // The datasets of the previous company are released before the new ones are loaded.
    LiberarDados();
    const std::string empresa = rtl::FloatToStr(static_cast<double>(FCodigoEmpresa));
    const std::string estab = RepParam("pCodigoEstab");
    // A pTipoAlocacao of 1 means ledger accounts and 2 means cost centres. Any other number,
    // including 3, means physical locations.
    if (tipo == 1)
        cdsDadosConta = suite::TVaelServicos::ListaEncargosContabeisPeriodo(
            FDataInicial, empresa, estab, RepParam("pContaCtb"), FTipoConfiguracao, FTipoDepreciacao);
    else if (tipo == 2)
        cdsDadosConta = suite::TVaelServicos::ListaEncargosCentrosPeriodo(
            FDataInicial, empresa, estab, RepParam("pCodigoCentroCusto"), FTipoConfiguracao, FTipoDepreciacao,
            FRelacionarConta);
    else
        cdsDadosConta = suite::TVaelServicos::ListaEncargosLocaisPeriodo(
            FDataInicial, empresa, estab, RepParam("pCodigoLocalFisico"), FTipoConfiguracao, FTipoDepreciacao,
            FRelacionarConta);

    // For ledger accounts, or when accounts are not related, no merge is made and cdsDados is the
    // service dataset itself.
    if (!FRelacionarConta || tipo == 1) {
        cdsDados = cdsDadosConta;
        return;
    }
    // One row per item and establishment with the amounts of its account rows, so that each
    // establishment line carries its own establishment's name and amounts.
    cdsMesclado = new korm::TnClientDataSet();
    for (int i = 0; i < cdsDadosConta->FieldCount(); ++i) {
        korm::TField& f = cdsDadosConta->Fields(i);
        cdsMesclado->FieldDefs().Add(f.FieldName(), f.DataType(), f.Size());
    }
    cdsMesclado->CreateDataSet();
    cdsMesclado->SetIndexFieldNames("CodigoAlocacao;CodigoEstab");
    cdsDadosConta->SetIndexFieldNames("CodigoAlocacao;CodigoEstab");
    korm::TField& fCodigo = cdsDadosConta->FieldByName("CodigoAlocacao");
    korm::TField& fEstab = cdsDadosConta->FieldByName("CodigoEstab");
    korm::TField& fSaldo = cdsDadosConta->FieldByName("saldo");
    korm::TField& fValor = cdsDadosConta->FieldByName("VALOR");
    korm::TField& mSaldo = cdsMesclado->FieldByName("saldo");
    korm::TField& mValor = cdsMesclado->FieldByName("VALOR");
    // Rows with the same item and establishment add their saldo and VALOR together. For example,
    // centre 11 at Matriz has 10,00 in 1201 and -4,00 in 1202, which gives 6,00, with a balance of
    // 20 + -4 = 16,00. The first row's other columns are kept.
    for (cdsDadosConta->First(); !cdsDadosConta->Eof(); cdsDadosConta->Next()) {
        if (cdsMesclado->FindKey({fCodigo.AsVariant(), fEstab.AsVariant()})) {
            cdsMesclado->Edit();
            mSaldo.SetAsFloat(mSaldo.AsFloat() + fSaldo.AsFloat());
            mValor.SetAsFloat(mValor.AsFloat() + fValor.AsFloat());
        } else {
            cdsMesclado->Append();
            for (int i = 0; i < cdsDadosConta->FieldCount(); ++i)
                cdsMesclado->Fields(i).SetAsVariant(cdsDadosConta->Fields(i).AsVariant());
        }
        // Post closes either the Edit or the Append of this iteration.
        cdsMesclado->Post();
    }
    cdsDados = cdsMesclado;
}

void TVaelOREncargosBem::MontarPlano() {
    const int tipo = TipoAlocacao();
    const double empresa = static_cast<double>(FCodigoEmpresa);
    FPlano = tipo == 1   ? suite::TPlanoServicos::NovoPlanoConta(empresa)
             : tipo == 2 ? suite::TPlanoServicos::NovoPlanoCentroCusto(empresa)
                         : suite::TPlanoServicos::NovoPlanoLocalFisico(empresa);
    // Items without movement are added first, with no values, so that every item of the plan
    // exists in the tree even when cdsDados has no row for it.
    if (FListarMovimentoZero) IncluirItensSemMovimento();

    // The service rows are fed to the plan in classification, type and establishment order.
    cdsDados->SetIndexFieldNames("CLASSIF;Tipo;CodigoEstab");
    korm::TField& fCodigo = cdsDados->FieldByName("CodigoAlocacao");
    korm::TField& fClassif = cdsDados->FieldByName("CLASSIF");
    korm::TField& fValor = cdsDados->FieldByName("VALOR");
    korm::TField& fSaldo = cdsDados->FieldByName("saldo");
    for (cdsDados->First(); !cdsDados->Eof(); cdsDados->Next()) {
        suite::TRecInfoValorPlano r;
        r.CodigoItem = fCodigo.AsFloat();
        r.ClassifItem = fClassif.AsString();
        // A negative month clamps to 0 in the plan; the establishment lines still show it.
        r.ValorItem = fValor.AsFloat() > 0 ? fValor.AsFloat() : 0.0;
        // Only the value is clamped and the balance is not. For example, account 1202 gets 20,00
        // from Filial plus 0 for Matriz's -4,00, while its balance is 90 - 4 = 86,00.
        r.SaldoItem = fSaldo.AsFloat();
        FPlano->AdicionarValor(r);
    }
}

void TVaelOREncargosBem::IncluirItensSemMovimento() {
    const int tipo = TipoAlocacao();
    const char* sql = tipo == 1 ? kSqlContas : tipo == 2 ? kSqlCentros : kSqlLocais;
    // The try/catch releases the dataset when adding to the plan throws, and the call after it
    // releases the dataset on the normal path.
    korm::TnClientDataSet* ds = korm::ExecutarSQL(sql, {FCodigoEmpresa}, true, false, -1, "", nullptr, true);
    try {
        korm::TField& fCodigo = ds->FieldByName("CodigoAlocacao");
        korm::TField& fClassif = ds->FieldByName("CLASSIF");
        for (ds->First(); !ds->Eof(); ds->Next()) {
            suite::TRecInfoValorPlano r;
            r.CodigoItem = fCodigo.AsFloat();
            r.ClassifItem = fClassif.AsString();
            FPlano->AdicionarValor(r);
        }
    } catch (...) {
        korm::DestruirSQL(ds);
        throw;
    }
    korm::DestruirSQL(ds);
}

void TVaelOREncargosBem::ListarPlano() {
    // These field positions are cached for the establishment lines of ImprimirAnalitica and must
    // be read again for each company, because cdsDados changes.
    ixCodigoEstab = cdsDados->FieldByName("CodigoEstab").Index();
    ixApelidoEstab = cdsDados->FieldByName("ApelidoEstab").Index();
    ixTipo = cdsDados->FieldByName("Tipo").Index();
    ixCodigo = cdsDados->FieldByName("CODIGOALOCACAO").Index();
    ixClassif = cdsDados->FieldByName("CLASSIF").Index();
    ixDescr = cdsDados->FieldByName("DESCRISAO").Index();
    ixTotalAnterior = cdsDados->FieldByName("saldo").Index();
    ixTotalPeriodo = cdsDados->FieldByName("VALOR").Index();

    const auto itens = FPlano->Itens();  // the enumerator needs the list alive
    auto e = itens->GetEnumerator();
    while (e.MoveNext()) ImprimirNo(e.Current());
    // The listing marks the end of the page once it has printed everything, unless the page end is
    // already set.
    if (!Report->CSLIsPageEnd()) Report->SetCSLIsPageEnd(true);
}

// A synthetic node prints its own line and recurses into its synthetic children. Analytic children
// are printed directly, without their own children being walked.
void TVaelOREncargosBem::ImprimirNo(const std::shared_ptr<suite::IItemPlano>& item) {
    if (item->TipoItem() == 1)
        ImprimirSintetica(item);
    else
        ImprimirAnalitica(item);
    const auto filhos = item->Filhos();
    auto e = filhos->GetEnumerator();
    while (e.MoveNext()) {
        const auto filho = e.Current();
        if (filho->TipoItem() == 1)
            ImprimirNo(filho);
        else
            ImprimirAnalitica(filho);
    }
}

// A synthetic line always follows a blank line and carries "S". Like every line of this report, it
// puts the month value in RTotalAnterior and the balance in RTotalPeriodo.
void TVaelOREncargosBem::ImprimirSintetica(const std::shared_ptr<suite::IItemPlano>& item) {
    LinhaEmBranco();
    RepParam("RCodigo", rtl::FloatToStr(item->CodigoItem()));
    RepParam("RTipo", "S");
    RepParam("RClassificacao", item->ClassificacaoItem());
    RepParam("RTotalAnterior", FormatarValor(item->TotalValor(), 1));
    RepParam("RTotalPeriodo", FormatarValor(item->TotalSaldo(), 2));
    RepPrintSection(kSecaoLinha);
}

void TVaelOREncargosBem::ImprimirLinhaItem(const std::shared_ptr<suite::IItemPlano>& item) {
    RepParam("RCodigo", rtl::FloatToStr(item->CodigoItem()));
    RepParam("RTipo", "");
    RepParam("RClassificacao", item->ClassificacaoItem());
    RepParam("RTotalAnterior", FormatarValor(item->TotalValor(), 1));
    RepParam("RTotalPeriodo", FormatarValor(item->TotalSaldo(), 2));
    RepPrintSection(kSecaoLinha);
}

void TVaelOREncargosBem::ImprimirAnalitica(const std::shared_ptr<suite::IItemPlano>& item) {
    const double codigo = item->CodigoItem();
    // Without establishments, the item prints one line from the plan totals, followed by its
    // account lines for all establishments.
    if (!FRelacEstab) {
        ImprimirLinhaItem(item);
        ImprimirContas(codigo, nullptr);
        return;
    }
    // The index is switched only when it differs, compared without case, because MontarPlano
    // leaves cdsDados in classification order.
    if (!rtl::SameText(cdsDados->IndexFieldNames(), "CODIGOALOCACAO;CodigoEstab"))
        cdsDados->SetIndexFieldNames("CODIGOALOCACAO;CodigoEstab");
    TCancelarRange cancelar{cdsDados};
    cdsDados->SetRange({codigo}, {codigo});
    // An item added only as a zero-movement item has no rows, so it prints from the plan instead.
    // If zero-movement items are not being listed, an item without rows prints nothing.
    if (FListarMovimentoZero && cdsDados->IsEmpty()) {
        ImprimirLinhaItem(item);
        ImprimirContas(codigo, nullptr);
        return;
    }
    // Each establishment row prints its own amounts, which are not clamped, so a reversal shows up
    // as -4,00 here while the plan line shows it as 0.
    for (; !cdsDados->Eof(); cdsDados->Next()) {
        const int estab = cdsDados->Fields(ixCodigoEstab).AsInteger();
        RepParam("RCodigo", rtl::FloatToStr(codigo));
        RepParam("RTipo", "");
        RepParam("RClassificacao", cdsDados->Fields(ixClassif).AsString() + " - " +
                                       cdsDados->Fields(ixDescr).AsString() + " " +
                                       cdsDados->Fields(ixApelidoEstab).AsString());
        RepParam("RTotalAnterior", FormatarValor(cdsDados->Fields(ixTotalPeriodo).AsFloat(), 1));
        RepParam("RTotalPeriodo", FormatarValor(cdsDados->Fields(ixTotalAnterior).AsFloat(), 2));
        RepPrintSection(kSecaoLinha);
        ImprimirContas(codigo, &estab);
    }
}

void TVaelOREncargosBem::ImprimirContas(double codigo, const int* estab) {
    // Account lines exist only for cost centres and locations when pRelacionarConta is "1",
    // because otherwise cdsDadosConta holds the listed rows themselves.
    if (!FRelacionarConta || TipoAlocacao() == 1) return;
    // cdsDadosConta is indexed by item and establishment since the merge.
    TCancelarRange cancelar{cdsDadosConta};
    // The range is on the full key when an establishment is given, and on the item alone
    // otherwise, which takes the account rows of every establishment.
    if (estab != nullptr)
        cdsDadosConta->SetRange({codigo, *estab}, {codigo, *estab});
    else
        cdsDadosConta->SetRange({codigo}, {codigo});
    for (cdsDadosConta->First(); !cdsDadosConta->Eof(); cdsDadosConta->Next()) {
        RepParam("RCodigo", cdsDadosConta->FieldByName("contactb").AsString());
        RepParam("RTipo", "");
        RepParam("RClassificacao", cdsDadosConta->FieldByName("DESCRISAOCONTA").AsString());
        RepParam("RTotalAnterior", FormatarValor(cdsDadosConta->FieldByName("VALOR").AsFloat(), 1));
        RepParam("RTotalPeriodo", FormatarValor(cdsDadosConta->FieldByName("saldo").AsFloat(), 2));
        RepPrintSection(kSecaoLinha);
    }
}

}  // namespace vael::VaelOREncargosBem

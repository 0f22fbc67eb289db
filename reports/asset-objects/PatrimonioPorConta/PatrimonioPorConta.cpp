// Shared run of the asset-object lists grouped by ledger account.
#include "PatrimonioPorConta.h"

#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::asset_objects {

namespace {

// One money mask serves the account rate, the item rate, each value and every total.
constexpr const char* kMoeda = "#,##0.00";

}  // namespace

// Codes outside 1 to 4 give an empty text, so the account line then ends right after "Tipo de
// Encargo: ".
std::string TextoTipoEncargo(int tipo) {
    switch (tipo) {
    case 1: return "Não tem.";
    case 2: return "Depreciação.";
    case 3: return "Amortização.";
    case 4: return "Exaustão.";
    default: return std::string();
    }
}

// The shared run does not react to the dialog; all three handlers do nothing.
void TPatrimonioPorConta::DoParamChange(void*, korm::TnpqParamItem*) {}
void TPatrimonioPorConta::DoParamEnter(void*, korm::TnpqParamItem*) {}
void TPatrimonioPorConta::DoParamExit(void*, korm::TnpqParamItem*) {}

void TPatrimonioPorConta::ImprimirInterno() {
    // With no query, or no establishment rows, nothing is read and no header is made.
    if (Query == nullptr || Query->IsEmpty()) return;

    LerParametrosProprios();
    const std::string textoEstab = RepParam("pCodigoEstab");
    // An establishment code that is empty, zero or not a number counts as many branches.
    // ListarDados then heads each branch with its name.
    FMultiplaSelecaoFilial = rtl::StrToIntDef(textoEstab, 0) == 0;
    ValidarParametros();
    // Only numbers parsed out of the text ever reach the SQL; anything else raises here.
    FFiltroContaCtb = korm::FilterInterval({"A.CONTACTB"}, rtl::Trim(RepParam("pContaCTB")), {1}, true, 3);

    const int ixCodigoEstab = Query->FieldByName("CODIGOESTAB").Index();
    const int ixCodigoEmpresa = Query->FieldByName("CODIGOEMPRESA").Index();
    ixApelidoEstab = Query->FieldByName("APELIDOESTAB").Index();
    // curObjeto starts null, so the first CarregarDados builds the query and later calls only
    // refresh it.
    curObjeto = nullptr;

    korm::TRunScope execucao(*this);
    execucao.LiberarAoFim(curObjeto);
    execucao.CriarCabecalho({.LegendaFolha = FlagCabecalho(),
                             .Larguras = {13, 13},
                             .SecaoTitulos = kSecaoTitulos,
                             .TextoEstab = rtl::Trim(textoEstab)});

    FTotalEmpresa = 0;
    const int total = Query->RecordCount();
    Query->First();
    int linha = 0;
    // Each establishment row reloads the objects for its company and establishment. The header and
    // listing appear only when there are rows, so an empty establishment prints nothing.
    while (!Query->Eof()) {
        ++linha;
        FCodigoEstab = Query->Fields(ixCodigoEstab).AsInteger();
        FCodigoEmpresa = Query->Fields(ixCodigoEmpresa).AsInteger();
        CarregarDados();
        if (!curObjeto->IsEmpty()) {
            FCabecalho->Executar(FCodigoEmpresa);
            ListarDados();
        }
        Query->Next();
        // The cursor has moved on, so a change of company, or the end, closes the company total.
        // It was summed over all of that company's establishments.
        if (Query->Eof() || Query->Fields(ixCodigoEmpresa).AsInteger() != FCodigoEmpresa) {
            // Judged in cents, so that a sum which cancels out to zero counts as zero.
            if (rtl::MoneySign(FTotalEmpresa) > 0) ImprimirTotal("*** Total:", FTotalEmpresa);
            FTotalEmpresa = 0;
            // The next company starts a page of its own: its header names it and counts from 1.
            if (!Query->Eof() && !Report->CSLIsPageEnd()) Report->SetCSLIsPageEnd(true);
        }
        Report->CSLShowProgress(linha, total);
    }
}

void TPatrimonioPorConta::CarregarDados() {
    const rtl::VariantArray valores = Valores();
    // Later establishments reuse the open query with the new key values. The filter, order and
    // cached indices stay as they were.
    if (curObjeto != nullptr) {
        korm::RefreshSQL(curObjeto, valores, true);
        return;
    }
    std::string sql = TextoSQL();
    if (!FFiltroContaCtb.empty()) sql += " " + FFiltroContaCtb;
    // Records of one account, item and addition tie on the index below and keep the order they
    // arrive in, which each database chooses its own way: the record code settles it.
    sql += " order by A.CODIGOPATRIMONIOOBJCTB";
    curObjeto = korm::ExecutarSQL(sql, valores, true, true, -1, "", nullptr, true);
    // ListarDados breaks groups on each change of account, so the records must arrive sorted by
    // account first.
    curObjeto->SetIndexFieldNames("CONTACTB;NUMEROITEM;NUMEROADICAO");

    auto indice = [this](const char* nome) { return curObjeto->FieldByName(nome).Index(); };
    ixCodigoPatrimonioObjCtb = indice("CODIGOPATRIMONIOOBJCTB");
    ixContaCtb = indice("CONTACTB");
    ixNumeroItem = indice("NUMEROITEM");
    ixNumeroAdicao = indice("NUMEROADICAO");
    ixNumeroNF = indice("NUMERONF");
    ixClassifConta = indice("CLASSIFCONTA");
    ixDescrConta = indice("DESCRCONTA");
    ixDataLctoPat = indice("DATALCTOPAT");
    ixDescrPatrimonio = indice("DESCRPATRIMONIO");
    ixChapeira = indice("NUMEROCHAP");
    ixTaxaItem = indice("PERCENTENCARGO");
    ixTaxaCtb = indice("TAXAENCARGO");
    ixTipoEncargo = indice("TIPOENCARGO");
    ixValorPatrimonio = indice("VALORPATRIMONIO");
    ixQuantidade = indice("QUANTIDADE");
    CachearCamposProprios();
}

void TPatrimonioPorConta::ListarDados() {
    const std::string apelido = Query->Fields(ixApelidoEstab).AsString();
    if (FMultiplaSelecaoFilial) {
        ImprimirDescricao("Filial: " + apelido);
        LinhaEmBranco();
    }

    // somaConta restarts at each account header, somaEstab spans this establishment, and
    // FTotalEmpresa runs on across the company.
    int contaAnterior = -1;
    double somaConta = 0;
    double somaEstab = 0;
    curObjeto->First();
    while (!curObjeto->Eof()) {
        const int conta = Campo(ixContaCtb).AsInteger();
        if (conta != contaAnterior) {
            // The rate and charge type printed on the header come from the account's first record.
            const std::string tipo = TextoTipoEncargo(Campo(ixTipoEncargo).AsInteger());
            ImprimirDescricao("Conta: " + Campo(ixContaCtb).AsString() + " - " + Campo(ixClassifConta).AsString() +
                              " - " + Campo(ixDescrConta).AsString() + " - " +
                              "Taxa de Encargo: " + rtl::FormatFloat(kMoeda, Campo(ixTaxaCtb).AsFloat()) + " - " +
                              "Tipo de Encargo: " + tipo);
            LinhaEmBranco();
            contaAnterior = conta;
            somaConta = 0;
        }

        // Texts go from the cells to the variables without a copy in between.
        RepParam("RLcto", Campo(ixCodigoPatrimonioObjCtb).AsStringView());
        RepParam("RNrItem", rtl::FormatFloat("000000", Campo(ixNumeroItem).AsFloat()));
        RepParam("RAdicao", Campo(ixNumeroAdicao).AsStringView());
        RepParam("RData", Campo(ixDataLctoPat).AsStringView());
        RepParam("RChapeira", Campo(ixChapeira).AsStringView());
        RepParam("RNumeroNF", rtl::FormatFloat("000000", Campo(ixNumeroNF).AsFloat()));
        RepParam("RTaxaItem", rtl::FormatFloat(kMoeda, Campo(ixTaxaItem).AsFloat()));
        RepParam("RQtde", Campo(ixQuantidade).AsStringView());
        RepParam("RValor", rtl::FormatFloat(kMoeda, Campo(ixValorPatrimonio).AsFloat()));
        RepParam("RDescricao", Campo(ixDescrPatrimonio).AsStringView());
        PreencherVariaveisProprias();
        ImprimirRegistro();

        // The value is read before Next, because Next moves the cursor to the following record.
        const double valor = Campo(ixValorPatrimonio).AsFloat();
        somaConta += valor;
        somaEstab += valor;
        FTotalEmpresa += valor;
        curObjeto->Next();

        // Comparing the next record's account finds the last of a group. For accounts 1201, 1201,
        // 1202, the 1201 total prints after the second record.
        if (curObjeto->Eof() || Campo(ixContaCtb).AsInteger() != contaAnterior) {
            ImprimirTotal("*** Total da Conta " + rtl::IntToStr(contaAnterior), somaConta);
            LinhaEmBranco();
        }
    }

    ImprimirTotal("*** Total da Filial " + apelido, somaEstab);
    LinhaEmBranco();
}

void TPatrimonioPorConta::ImprimirDescricao(const std::string& texto) {
    RepParam("RTexto", texto);
    Report->RepPrintSection(SecaoTexto());
}

void TPatrimonioPorConta::LinhaEmBranco() {
    RepParam("RTexto", std::string());
    Report->RepPrintSection(SecaoTexto());
}

void TPatrimonioPorConta::ImprimirTotal(const std::string& texto, double valor) {
    RepParam("RTexto", texto);
    // RValor is the same variable the record line fills, so the total overwrites the last record's
    // value before its section prints.
    RepParam("RValor", rtl::FormatFloat(kMoeda, valor));
    Report->RepPrintSection(SecaoTotal());
}

}  // namespace vael::asset_objects

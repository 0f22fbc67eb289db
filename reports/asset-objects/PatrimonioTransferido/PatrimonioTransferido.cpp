// Shared run of the transfer lists.
#include "PatrimonioTransferido.h"

#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::asset_objects {

namespace {

constexpr const char* kMoeda = "#,##0.00";

}  // namespace

void TPatrimonioTransferido::DoParamChange(void*, korm::TnpqParamItem* item) { korm::DoParamChangeLivro(Report, item); }
void TPatrimonioTransferido::DoParamEnter(void*, korm::TnpqParamItem*) {}
void TPatrimonioTransferido::DoParamExit(void*, korm::TnpqParamItem*) {}

void TPatrimonioTransferido::ImprimirInterno() {
    if (Query == nullptr || Query->IsEmpty()) return;

    FDataInicial = rtl::StrToDateDef(RepParam("pDataInicial"), rtl::TDateTime(0));
    FDataFinal = rtl::StrToDateDef(RepParam("pDataFinal"), rtl::TDateTime(0));
    const std::string textoEstab = rtl::Trim(RepParam("pCodigoEstab"));
    FExibirLivro = rtl::StrToIntDef(RepParam("pExibirLivro"), 0) == 1;
    const int numFolha = rtl::StrToIntDef(RepParam("pNumFolha"), 1);
    const int numLivro = rtl::StrToIntDef(RepParam("pNumLivro"), 1);
    if (FDataInicial > FDataFinal) throw rtl::Exception("A data inicial deve ser inferior a data final.");

    // Each condition is rebuilt by the strict interval parser from the numbers it read and is
    // joined to the text, never handed to a formatter: no character of the user's text reaches
    // the SQL. "0" alone for the establishments means all of them, as the dialog says and as
    // the main query reads it.
    FFiltro.clear();
    for (const auto& [parametro, coluna] : Variante().filtros) {
        std::string texto = rtl::Trim(RepParam(parametro));
        if (rtl::SameText(parametro, "pCodigoEstab") && texto == "0") texto.clear();
        const std::string condicao = korm::FilterInterval(coluna, texto, {1}, true, 3);
        if (!condicao.empty()) FFiltro += condicao + "\r\n";
    }

    const int ixCodigoEmpresa = Query->FieldByName("CODIGOEMPRESA").Index();
    curDados = nullptr;

    korm::TRunScope execucao(*this);
    execucao.LiberarAoFim(curDados);
    execucao.CriarCabecalho({.ModoLivro = FExibirLivro,
                             .QuatroDigitos = FExibirLivro,
                             .LegendaFolha = FExibirLivro,
                             .Larguras = {8, 8},
                             .SecaoTitulos = -1,
                             .PrimeiraFolha = numFolha,
                             .NumeroLivro = numLivro,
                             .TextoEstab = textoEstab});

    const int total = Query->RecordCount();
    Query->First();
    int linha = 0;
    bool primeira = true;
    while (!Query->Eof()) {
        ++linha;
        const int empresa = Query->Fields(ixCodigoEmpresa).AsInteger();
        // The list is per company while the main query has a row per establishment: a second
        // establishment of the same company would print the company's transfers again.
        if (primeira || empresa != FCodigoEmpresa) {
            primeira = false;
            FCodigoEmpresa = empresa;
            FCabecalho->Executar(FCodigoEmpresa);
            ListarTransferencias();
        }
        Report->CSLShowProgress(linha, total);
        Query->Next();
    }
}

void TPatrimonioTransferido::CarregarDados() {
    const rtl::VariantArray valores = {FCodigoEmpresa, FDataInicial, FDataFinal};
    if (curDados != nullptr) {
        korm::RefreshSQL(curDados, valores, true);
        return;
    }
    const TVarianteTransferencia& v = Variante();
    // Lines that share the index keep the order they arrive in; the ORDER BY makes that order
    // the same on every database.
    const std::string sql = rtl::StringReplaceFirst(v.sql, "%s", FFiltro) + v.ordem;
    curDados = korm::ExecutarSQL(sql, valores, true, true, -1, "", nullptr, true);
    curDados->SetIndexFieldNames(v.indice);

    auto indice = [this](const char* nome) { return curDados->FieldByName(nome).Index(); };
    ixChave = indice(v.chave);
    ixNumeroItem = indice(v.numeroItem);
    ixAdicao = v.adicao != nullptr ? indice(v.adicao) : -1;
    ixOrigem = indice(v.origem);
    ixDestino = indice(v.destino);
    ixData = indice(v.data);
    ixQuantidade = indice(v.quantidade);
    ixValor = indice(v.valor);
    ixDataAquisicao = indice("DATAAQUISICAO");
    ixValorAquisicao = indice("VALORAQUISICAO");
    ixDescrPatrimonio = indice("DESCRPATRIMONIO");
    ixNumeroChap = indice("NUMEROCHAP");
    ixApelidoEstabDest = indice("APELIDOESTABDEST");
}

void TPatrimonioTransferido::ListarTransferencias() {
    CarregarDados();
    if (curDados->IsEmpty()) return;

    curDados->First();
    int chaveAnterior = -1;
    int somaQuantidade = 0;
    double somaValor = 0;
    while (!curDados->Eof()) {
        const int chave = Campo(ixChave).AsInteger();
        if (chave != chaveAnterior) {
            const std::string chapa =
                Campo(ixNumeroChap).IsNull() ? std::string() : "Chap.:" + Campo(ixNumeroChap).AsString() + " - Descr.:";
            RepParam("RObjeto", rtl::IntToStr(chave) + " " + chapa + Campo(ixDescrPatrimonio).AsString());
            RepParam("RDataAquisicao", Campo(ixDataAquisicao).AsStringView());
            RepParam("RValorAquisicao", rtl::FormatFloat(kMoeda, Campo(ixValorAquisicao).AsFloat()));
            Report->RepPrintSection(kSecaoGrupo);
            LinhaEmBranco();
            RepParam("RContaOrigem", Campo(ixOrigem).AsStringView());
            chaveAnterior = chave;
            somaQuantidade = 0;
            somaValor = 0;
        }

        RepParam("RContaDestino", Campo(ixDestino).AsStringView());
        RepParam("RNumeroItem", rtl::FormatFloat("0000000000", Campo(ixNumeroItem).AsFloat()));
        if (ixAdicao >= 0) RepParam("RAdicao", Campo(ixAdicao).AsStringView());
        RepParam("RFilialDestino", Campo(ixApelidoEstabDest).AsStringView());
        RepParam("RDataTransf", Campo(ixData).AsStringView());
        RepParam("RQtdeTransf", Campo(ixQuantidade).AsStringView());
        RepParam("RValorTransf", rtl::FormatFloat(kMoeda, Campo(ixValor).AsFloat()));
        Report->RepPrintSection(kSecaoTransferencia);

        // The origin prints once for a run of lines that share it, in every member alike.
        const int origemAnterior = Campo(ixOrigem).AsInteger();
        somaQuantidade += Campo(ixQuantidade).AsInteger();
        somaValor += Campo(ixValor).AsFloat();
        curDados->Next();

        if (curDados->Eof() || Campo(ixChave).AsInteger() != chaveAnterior) {
            RepParam("RQtdeTransf", rtl::IntToStr(somaQuantidade));
            RepParam("RValorTransf", rtl::FormatFloat(kMoeda, somaValor));
            Report->RepPrintSection(kSecaoTotalGrupo);
            LinhaEmBranco();
        } else {
            RepParam("RContaOrigem",
                     Campo(ixOrigem).AsInteger() == origemAnterior ? std::string() : Campo(ixOrigem).AsString());
        }
    }
    LinhaEmBranco();
}

void TPatrimonioTransferido::LinhaEmBranco() {
    RepParam("RTexto", std::string());
    if (Report->CanPrintSection(kSecaoBranco)) Report->RepPrintSection(kSecaoBranco);
}

}  // namespace vael::asset_objects

/*
 * Prints, for each company row of Query, the items transferred in the period, in book form.
 * GerarDados runs the suite module named "TVaelDPRelacBensTransf" plus pAlocacao with the company
 * and the filters, then clones its item dataset into curDados and its transfer-record dataset into
 * curDadosReg. ImprimirDados walks curDados and prints a wrapped title when the item code changes
 * and, on request, a document line for each row. After an item's last row it prints that item's
 * transfer lines, read through a range on curDadosReg. ValidarDado must run before the header and
 * the loop, which read what it stores, and the two clones are rebuilt for each company and freed
 * when ImprimirDados ends.
 */
#include "VaelORBemTransferido.h"

#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::VaelORBemTransferido {

namespace {

constexpr int kSecaoTitulos = 15;     // column captions, printed by the header
constexpr int kSecaoTransf = 10;      // the transfer line
constexpr int kSecaoTotal = 11;       // the company total
constexpr int kSecaoSemMov = 12;      // no-movement lines
constexpr int kSecaoEnchimento = 13;  // page filler
constexpr int kSecaoFecho = 14;       // page closing line
constexpr int kSecaoDocumento = 18;   // fiscal-document line

constexpr const char* kColunas[] = {"CODIGOBEM",    "NUMEROBEM",     "ADICAO",         "DESCRICAO",  "DATAAQUISICAO",
                                    "VALAQUISICAO", "DATAGARANTIA",  "NUMEROCHAPEIRA", "NUMERONF",   "ESPECIENF",
                                    "SERIE",        "DATADOCUMENTO", "CODIGOPESSOA",   "NOMEPESSOA", "INSCRFEDERAL"};
constexpr const char* kColunasReg[] = {"CTAORIGEM",  "CTADESTINO", "CODIGOESTABDESTINO", "APELIDOESTABDESTINO",
                                       "DATATRANSF", "QTDETRANSF", "VALTRANSF",          "TIPOREGISTRO"};

const asset_items::TColunasDocumento kDocumento{.NumeroNF = "NUMERONF",
                                                .Serie = "SERIE",
                                                .DataLcto = "DATADOCUMENTO",
                                                .VariavelData = "pDatalcto",
                                                .NFVaziaQuandoZero = true,
                                                .PessoaSoPositiva = true,
                                                .InscricaoComPessoa = true};

// Grouped thousands and two decimals with the runtime's separators: the tests expect 1000 to print
// as 1.000,00 and a quantity of 2 as 2,00.
std::string Moeda(double v) { return rtl::FormatFloat("#,##0.00", v); }

}  // namespace

std::string TVaelORBemTransferido::Versao() { return "[versao: 1.0.0.0]"; }

std::vector<int> TVaelORBemTransferido::CriarListaSectionsParaZebrar() { return {10, 11, 16, 18}; }

const asset_items::TValoresLivro& TVaelORBemTransferido::Valores() const {
    static const asset_items::TValoresLivro v{
        .Largura = 8,
        .BrancoAoQuebrar = true,
        .SecaoEnchimento = kSecaoEnchimento,
        .SecaoFecho = kSecaoFecho,
        .VariavelSemMov = "RTexto",
        .SecaoSemMov = kSecaoSemMov,
        .EtiquetaSemMov = "etiTexto",
        .SecoesTestadas = {9, 10, 11, 12, 13, 16, 17},
        .SecoesZebradas = {{9, false}, {10, false}, {11, true}, {13, false}, {16, false}, {17, false}, {18, false}}};
    return v;
}

void TVaelORBemTransferido::ImprimirInterno() {
    // Nothing prints, no hook is installed and no parameter is read when there is no company row.
    if (Query == nullptr || Query->IsEmpty()) return;
    // The stripe starts at grey because ImprimirTitulo inverts it before the first item, which
    // then prints in the other colour (the test expects white).
    FCorZebra = asset_items::kCorCinza;
    curDados = nullptr;
    curDadosReg = nullptr;
    FDM = nullptr;
    korm::TRunScope execucao(*this);
    execucao.LiberarAoFim(curDados);
    execucao.LiberarAoFim(curDadosReg);
    InstalarGanchos(execucao);
    ValidarDado();
    CriarCabecalho(execucao);
    QueryCodigoEmpresa = &Query->FieldByName("CodigoEmpresa");
    int linha = 0;
    const int total = Query->RecordCount();
    // One pass per company: Next is called inside the body, before QuebrarPagina, so a page break
    // follows each company, and the progress counter counts companies, not items.
    for (Query->First(); !Query->Eof();) {
        ControlarCabecalho();
        GerarDados(execucao);
        // A company with no item rows gets the no-movement text; ImprimirDados still runs, finds
        // no row and only breaks the page.
        if (curDados->IsEmpty()) ImprimirPeriodoSemMov();
        AssociarFields();
        ImprimirDados();
        ++linha;
        Report->CSLShowProgress(linha, total);
        Query->Next();
        QuebrarPagina();
    }
}

void TVaelORBemTransferido::ValidarDado() {
    FAlocacao = RepParam("pAlocacao");
    // The class is named by user text: only the three kinds the suite registers, as typed.
    asset_items::ValidarAlocacao(FAlocacao);
    FCodigoEstab = RepParam("pCodigoEstab");
    // StrToDate throws the runtime's conversion error on an impossible date such as 31/13/2024,
    // before the header is built.
    FDataInicial = rtl::StrToDate(RepParam("pDataInicial"));
    FDataFinal = rtl::StrToDate(RepParam("pDataFinal"));
    FCodigoLocal = RepParam("pContaCTB");
    FOrdem = rtl::StrToIntDef(RepParam("pOrdem"), 0);
    AExibirLivro = rtl::StrToIntDef(RepParam("pExibirLivro"), 0) == 1;
    ANumFolha = rtl::StrToIntDef(RepParam("pNumFolha"), 1);
    ANumLivro = rtl::StrToIntDef(RepParam("pNumLivro"), 1);
    FListarDadosAdicionais = rtl::StrToIntDef(RepParam("pListarDadosAdicionais"), 0) == 1;
    // With additional data the title uses band 16, else band 9; ImprimirTitulo wraps the
    // description into this band.
    FBandaDados = FListarDadosAdicionais ? 16 : 9;
}

void TVaelORBemTransferido::CriarCabecalho(korm::TRunScope& execucao) {
    CriarCabecalhoLivro(execucao, AExibirLivro, kSecaoTitulos, ANumFolha, ANumLivro);
}

void TVaelORBemTransferido::ControlarCabecalho() { ControlarCabecalhoLivro(ANumFolha, ANumLivro); }

void TVaelORBemTransferido::GerarDados(korm::TRunScope& execucao) {
    // The module is created on the first company only and handed to the scope, which owns it;
    // later companies reuse it with new parameter values.
    if (FDM == nullptr) FDM = &execucao.Adotar(korm::CriarDMNovo("TVaelDPRelacBensTransf" + FAlocacao));
    korm::TnDMParams& p = FDM->Params();
    p.ParamByName("pCodigoEmpresa").SetAsInteger(QueryCodigoEmpresa->AsInteger());
    p.ParamByName("pCodigoEstab").SetAsString(FCodigoEstab);
    p.ParamByName("pDataInicial").SetAsDate(FDataInicial);
    p.ParamByName("pDataFinal").SetAsDate(FDataFinal);
    p.ParamByName("pCodigoLocal").SetAsString(FCodigoLocal);
    FDM->ExecutarConsulta();
    korm::DestruirSQL(curDados);
    korm::DestruirSQL(curDadosReg);
    curDados = korm::CloneCDS(&FDM->Componente("nClientDataSet"), false);
    curDadosReg = korm::CloneCDS(&FDM->Componente("nClientDataSetReg"), false);
}

// Each lookup's result is discarded: the loop only makes a dataset that lacks any listed column
// fail here, before anything of the company prints.
void TVaelORBemTransferido::AssociarFields() {
    for (const char* n : kColunas) curDados->FieldByName(n);
    for (const char* n : kColunasReg) curDadosReg->FieldByName(n);
}

void TVaelORBemTransferido::ImprimirDados() {
    // The guard destroys both clones when ImprimirDados returns or throws, so each company's data
    // lives only until its lines are printed; GerarDados builds new clones for the next company.
    struct TLiberar {
        korm::TnClientDataSet*& a;
        korm::TnClientDataSet*& b;
        ~TLiberar() {
            korm::DestruirSQL(a);
            korm::DestruirSQL(b);
        }
    } liberar{curDados, curDadosReg};
    // Reset to -1 so that a first row with any non-negative code prints its title.
    FUltimoCodigoBem = -1;
    // pOrdem 1 to 5 re-index the item rows; any other value, including the default 0, keeps the
    // order the clone came in.
    switch (FOrdem) {
    case 1: curDados->SetIndexFieldNames("CODIGOBEM"); break;
    case 2: curDados->SetIndexFieldNames("NUMEROCHAPEIRA"); break;
    case 3: curDados->SetIndexFieldNames("DATAAQUISICAO"); break;
    case 4: curDados->SetIndexFieldNames("VALAQUISICAO"); break;
    case 5: curDados->SetIndexFieldNames("DATAGARANTIA"); break;
    default: break;
    }
    // The record rows must be indexed by item code for the range set in ImprimirLinhaTotalBem.
    curDadosReg->SetIndexFieldNames("CODIGOBEM");
    for (curDados->First(); !curDados->Eof();) {
        // An item with several rows, such as item 40 with two documents, prints one title on its
        // first row, a document line for each row, and its transfer lines once, after its last
        // row.
        if (curDados->FieldByName("CODIGOBEM").AsFloat() != FUltimoCodigoBem) ImprimirTitulo();
        if (FListarDadosAdicionais) ImprimirDocumento();
        FUltimoCodigoBem = curDados->FieldByName("CODIGOBEM").AsFloat();
        curDados->Next();
        // After Next the cursor is already on the next item's first row, or past the end; MudouBem
        // compares it with the code just printed.
        if (MudouBem()) ImprimirLinhaTotalBem();
    }
    QuebrarPagina();
}

bool TVaelORBemTransferido::MudouBem() {
    return curDados->Eof() || curDados->FieldByName("CODIGOBEM").AsFloat() != FUltimoCodigoBem;
}

void TVaelORBemTransferido::ImprimirTitulo() {
    // One stripe colour per item: each title flips it, and the test finds the item's transfer line
    // in the same colour.
    InverterCorZebra();
    RepParam("RDataAquisicao", "Data Aquisição: " + asset_items::TextoData(curDados->FieldByName("DATAAQUISICAO")));
    RepParam("RValorAquisicao", "Valor Aquisição: " + Moeda(curDados->FieldByName("VALAQUISICAO").AsFloat()));
    PreencherGarantia(*curDados, "NUMEROCHAPEIRA");
    ImprimirTextoQuebrado(curDados->FieldByName("DESCRICAO").AsString(),
                          FListarDadosAdicionais ? "etiDescricaoAdic" : "etiDescricao", FBandaDados,
                          {"RDataAquisicao", "RValorAquisicao"}, false);
}

void TVaelORBemTransferido::ImprimirDocumento() {
    PreencherDocumento(*curDados, kDocumento);
    Report->RepPrintSection(kSecaoDocumento);
}

void TVaelORBemTransferido::ImprimirLinhaTotalBem() {
    // MudouBem already moved past the finished item; Prior steps back onto its last row so the
    // number and addition read below are the finished item's. At the end there is no step back.
    const bool fim = curDados->Eof();
    if (!fim) curDados->Prior();
    const double codigo = curDados->FieldByName("CODIGOBEM").AsFloat();
    // Using the code as both bounds keeps just this item's records, in the order of the CODIGOBEM
    // index set in ImprimirDados.
    curDadosReg->SetRange({codigo}, {codigo});
    // One line per destination: a transfer that split the item over two branches has two records,
    // and each counts in the total. An item without a transfer record has no line.
    for (curDadosReg->First(); !curDadosReg->Eof(); curDadosReg->Next()) {
        RepParam("RCtaOrigem", curDadosReg->FieldByName("CTAORIGEM").AsFloat());
        RepParam("RCtaDestino", curDadosReg->FieldByName("CTADESTINO").AsFloat());
        RepParam("RNumeroBem", rtl::FormatFloat("0000000000", curDados->FieldByName("NUMEROBEM").AsFloat()));
        RepParam("RAdicao", curDados->FieldByName("ADICAO").AsInteger());
        RepParam("RFilialDestino", curDadosReg->FieldByName("CODIGOESTABDESTINO").AsString() + " - " +
                                       curDadosReg->FieldByName("APELIDOESTABDESTINO").AsString());
        RepParam("RDataTransf", asset_items::TextoData(curDadosReg->FieldByName("DATATRANSF")));
        RepParam("RQtdeTransf", Moeda(curDadosReg->FieldByName("QTDETRANSF").AsFloat()));
        RepParam("RValorTransf", Moeda(curDadosReg->FieldByName("VALTRANSF").AsFloat()));
        RepPrintSection(kSecaoTransf);
    }
    // Only after the last item does the company total print; otherwise Next returns the cursor to
    // the row MudouBem found, and the loop in ImprimirDados goes on from there.
    if (fim) {
        curDadosReg->SetRange({-1.0}, {-1.0});
        ImprimirTotal();
    } else {
        curDados->Next();
    }
}

void TVaelORBemTransferido::ImprimirTotal() {
    // With no record row in curDadosReg nothing prints; otherwise the quantity and value come from
    // its current row.
    if (curDadosReg->IsEmpty()) return;
    RepParam("RQtdeTransf", Moeda(curDadosReg->FieldByName("QTDETRANSF").AsFloat()));
    RepParam("RValorTransf", Moeda(curDadosReg->FieldByName("VALTRANSF").AsFloat()));
    RepPrintSection(kSecaoTotal);
}

}  // namespace vael::VaelORBemTransferido

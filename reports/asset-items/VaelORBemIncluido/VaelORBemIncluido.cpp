/*
 * Prints, for each establishment row of the report's Query, the acquisition rows a data module
 * returns for that establishment and period, grouped by ledger account, with totals per account,
 * establishment and company. ImprimirInterno reads the parameters and fills the module's fixed
 * parameters once. Then, for each establishment row, it runs the module again, refilters its
 * dataset, rebinds the field pointers to it and prints. While the run scope lives, every section
 * passes through DoBeforePrint, which may close the page before a body section and applies the
 * zebra color. Account and establishment sums are locals of ImprimirDados, while FTotalEmpresa
 * spans establishment rows until the company changes.
 */
#include "VaelORBemIncluido.h"

#include "engine/runscope.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::VaelORBemIncluido {

namespace {

constexpr int kSecaoTitulos = 9;             // column captions under the header
constexpr int kSecaoTitulosAdicionais = 15;  // the same with the additional data's captions
constexpr int kSecaoItem = 10;               // one item
constexpr int kSecaoDetalhe = 11;            // the line under the item
constexpr int kSecaoDetalheAdicionais = 16;  // the same with the additional data
constexpr int kSecaoTotal = 12;              // account, establishment and company totals
constexpr int kSecaoTexto = 13;              // establishment line, account caption, blank line
constexpr int kSecaoFechamento = 14;         // page closing

// Starting zebra color, set again at the start of the run and after each page close, so every page
// starts from the same color.
constexpr std::uint32_t kCorZebra = 0xDDDDDD;
// Money mask for item values and all totals; the tests expect 1000.5 to print as 1.000,50.
const char* const kDinheiro = "#,##0.00";

}  // namespace

std::string TVaelORBemIncluido::Versao() { return "[versao: 1.1.25.0]"; }

void TVaelORBemIncluido::BeforeDestruction() {
    inherited::BeforeDestruction();
    LiberarDM();
}

// curAquisicao points into a dataset that FDM owns, so it is cleared before the module is freed;
// PrepararConsulta creates a new module on the next run.
void TVaelORBemIncluido::LiberarDM() {
    curAquisicao = nullptr;
    FDM.reset();
}

void TVaelORBemIncluido::ImprimirInterno() {
    // With no establishment rows the run ends here, before any parameter check, so even a bad
    // period raises nothing.
    if (Query->IsEmpty()) return;
    // Must precede CriarCabecalho and the loop, which use the caption and detail sections, the
    // order and the basis set here.
    ValidarParams();
    FCorZebra = kCorZebra;
    CarregarIndicesEstab();
    PrepararConsulta();

    // The tests expect no hook left on the report after the run, also when the run throws.
    korm::TRunScope execucao(*this);
    execucao.InstalarAntesDaSecao([this](void* sender, int section) { DoBeforePrint(sender, section); });
    CriarCabecalho(execucao);
    FTotalEmpresa = 0;
    const int total = Query->RecordCount();
    int linha = 0;
    Query->First();
    while (!Query->Eof()) {
        ++linha;
        // Per row, in this order: run the module for the row's company and establishment, filter
        // its dataset, look the fields up again, then print.
        ExecutarConsultaEstab();
        ObterDadosAquisicao();
        AssociarFields();
        FCabecalho->Executar(FCodigoEmpresa);
        // An establishment without acquisition rows prints nothing, not even its Filial line or a
        // zero total.
        if (!curAquisicao->IsEmpty()) ImprimirDados();
        // Next must come first: ImprimirTotalEmpresa compares the next row's company with
        // FCodigoEmpresa, and prints at Eof.
        Query->Next();
        ImprimirTotalEmpresa();
        Report->CSLShowProgress(linha, total);
        // Each establishment ends its page; an establishment that printed nothing adds no page,
        // because QuebrarPagina returns at a page start.
        QuebrarPagina();
    }
}

void TVaelORBemIncluido::ValidarParams() {
    // Unparsable dates become TDateTime(0); the only check is their order, and it throws before
    // any section prints.
    FDataInicial = rtl::StrToDateDef(RepParam("pDataInicial"), rtl::TDateTime(0));
    FDataFinal = rtl::StrToDateDef(RepParam("pDataFinal"), rtl::TDateTime(0));
    // Any value that is not a nonzero integer, such as empty or the range 1-2, counts as several
    // establishments, each with its Filial line.
    FMultiplaSelecaoFilial = rtl::StrToIntDef(RepParam("pCodigoEstab"), 0) == 0;
    FOrdem = rtl::StrToIntDef(RepParam("pOrdem"), 0);
    FFormaDepreciacao = rtl::StrToIntDef(RepParam("pFormaDeprec"), 0);
    if (FDataInicial > FDataFinal) throw rtl::Exception("A data inicial deve ser inferior a data final.");
    const bool adicionais = rtl::StrToIntDef(RepParam("pListarDadosAdicionais"), 0) == 1;
    FBandaCabecalho = adicionais ? kSecaoTitulosAdicionais : kSecaoTitulos;
    FBandaDados = adicionais ? kSecaoDetalheAdicionais : kSecaoDetalhe;
}

void TVaelORBemIncluido::CarregarIndicesEstab() {
    ixApelidoEstab = Query->FieldByName("APELIDOESTAB").Index();
    ixCodigoEstab = Query->FieldByName("CODIGOESTAB").Index();
    ixCodigoEmpresa = Query->FieldByName("CODIGOEMPRESA").Index();
}

void TVaelORBemIncluido::PrepararConsulta() {
    // Created once and reused; each establishment row changes only the company and establishment
    // parameters.
    if (!FDM) FDM = korm::CriarDMNovo("TVaelDPConsultaAquisicaoPeriodo");
    korm::TnDMParams& p = FDM->Params();
    p.ParamByName("pDataInicial").SetAsDate(FDataInicial);
    p.ParamByName("pDataFinal").SetAsDate(FDataFinal);
    p.ParamByName("pContaContabil").SetAsString(RepParam("pContaCTB"));
    p.ParamByName("pTipoDepreciacao").SetAsInteger(FFormaDepreciacao);
}

// Reads FBandaCabecalho, so it must run after ValidarParams.
void TVaelORBemIncluido::CriarCabecalho(korm::TRunScope& Execucao) {
    Execucao.CriarCabecalho({.Larguras = {8, 8},
                             .SecaoTitulos = FBandaCabecalho,
                             .PrimeiraFolha = 1,
                             .NumeroLivro = 1,
                             .TextoEstab = rtl::Trim(RepParam("pCodigoEstab"))});
}

void TVaelORBemIncluido::ExecutarConsultaEstab() {
    FCodigoEstab = Query->Fields(ixCodigoEstab).AsInteger();
    FCodigoEmpresa = Query->Fields(ixCodigoEmpresa).AsInteger();
    korm::TnDMParams& p = FDM->Params();
    p.ParamByName("pCodigoEmpresa").SetAsInteger(FCodigoEmpresa);
    p.ParamByName("pCodigoEstab").SetAsInteger(FCodigoEstab);
    FDM->ExecutarConsulta();
}

void TVaelORBemIncluido::ObterDadosAquisicao() {
    curAquisicao = &FDM->Componente("nClientDataSet");
    // Rows whose TipoItemGrid is not 2 neither print nor count in any total.
    curAquisicao->SetFilter("TipoItemGrid = 2");
    curAquisicao->SetFiltered(true);
}

// Every pointer is resolved against the dataset curAquisicao refers to at this moment, so this
// must follow ObterDadosAquisicao on each row.
void TVaelORBemIncluido::AssociarFields() {
    korm::TnClientDataSet& c = *curAquisicao;
    curAqusicaoCODIGOBEM = &c.FieldByName("CODIGOBEM");
    curAqusicaoCODIGOESTAB = &c.FieldByName("CODIGOESTAB");
    curAquisicaoNUMEROBEM = &c.FieldByName("NUMEROBEM");
    curAquisicaoCODIGOCONTACTB = &c.FieldByName("CODIGOCONTACTB");
    curAquisicaoDESCRICAO = &c.FieldByName("DESCRICAO");
    curAquisicaoDATAAQUISICAO = &c.FieldByName("DATAAQUISICAO");
    curAquisicaoNUMEROCHAPEIRA = &c.FieldByName("NUMEROCHAPEIRA");
    curAquisicaoQUANTIDADE = &c.FieldByName("QUANTIDADE");
    curAquisicaoVALOR = &c.FieldByName("VALOR");
    curAquisicaoTIPOENCRAGO = &c.FieldByName("TIPOENCARGO");
    curAquisicaoTAXAENCARGO = &c.FieldByName("TAXAENCARGO");
    curAquisicaoDESCRICAOCONTA = &c.FieldByName("DESCRICAOCONTACTB");
    curAquisicaoDATAGARANTIA = &c.FieldByName("DATAGARANTIA");
    curAquisicaoNUMERONF = &c.FieldByName("NUMERONF");
    curAquisicaoESPECIENF = &c.FieldByName("ESPECIENF");
    curAquisicaoSERIENF = &c.FieldByName("SERIE");
    curAquisicaoDATALCTO = &c.FieldByName("DataDocumento");
    curAquisicaoCODIGOPESSOA = &c.FieldByName("CODIGOPESSOA");
    curAquisicaoNOMEPESSOA = &c.FieldByName("NOMEPESSOA");
    curAquisicaoINSCRFEDERAL = &c.FieldByName("INSCRFEDERAL");
    curAquisicaoCODIGOFAMILIA = &c.FieldByName("CODIGOFAMILIA");
    curAquisicaoDESCRFAMILIA = &c.FieldByName("DESCRICAOFAMILIA");
}

void TVaelORBemIncluido::ImprimirDados() {
    if (FMultiplaSelecaoFilial) {
        ImprimirDescricao("Filial: " + Query->Fields(ixApelidoEstab).AsString());
        LinhaEmBranco();
    }
    // -1 forces a caption on the first row.
    int contaAnterior = -1;
    double somaConta = 0, somaEstab = 0;
    // Every order starts with the account, so each account is contiguous. With any other value, 0
    // included, the module's order stands, and an account that comes back gets a second caption
    // and total. For example, 1201, 1202, 1201 prints three account totals.
    switch (FOrdem) {
    case 1: curAquisicao->SetIndexFieldNames("CODIGOCONTACTB;CODIGOBEM"); break;
    case 2: curAquisicao->SetIndexFieldNames("CODIGOCONTACTB;NUMEROCHAPEIRA;CODIGOBEM"); break;
    case 3: curAquisicao->SetIndexFieldNames("CODIGOCONTACTB;DATAAQUISICAO"); break;
    case 4: curAquisicao->SetIndexFieldNames("CODIGOCONTACTB;VALOR"); break;
    case 5: curAquisicao->SetIndexFieldNames("CODIGOCONTACTB;DATAGARANTIA;CODIGOBEM"); break;
    default: break;  // the module's own order
    }
    curAquisicao->First();
    while (!curAquisicao->Eof()) {
        if (curAquisicaoCODIGOCONTACTB->AsInteger() != contaAnterior) {
            ImprimirDescricao("Conta: " + curAquisicaoCODIGOCONTACTB->AsString() + " - " +
                              curAquisicaoDESCRICAOCONTA->AsString());
            LinhaEmBranco();
            contaAnterior = curAquisicaoCODIGOCONTACTB->AsInteger();
            somaConta = 0;
        }
        RepParam("PLcto", curAqusicaoCODIGOBEM->AsString());
        // Pads the number to ten digits: 12 gives 0000000012.
        RepParam("PNrItem", rtl::FormatFloat("0000000000", curAquisicaoNUMEROBEM->AsFloat()));
        RepParam("pEstab", curAqusicaoCODIGOESTAB->AsInteger());
        RepParam("pDataAquisicao", curAquisicaoDATAAQUISICAO->AsString());
        RepParam("PChapeira", curAquisicaoNUMEROCHAPEIRA->AsString());
        RepParam("PQuantidade", curAquisicaoQUANTIDADE->AsString());
        RepParam("PValor", rtl::FormatFloat(kDinheiro, curAquisicaoVALOR->AsFloat()));
        RepParam("PDescricao", curAquisicaoDESCRICAO->AsString());
        RepParam("pDATAGARANTIA", curAquisicaoDATAGARANTIA->AsString());
        RepParam("pNUMERONF", curAquisicaoNUMERONF->AsString());
        RepParam("pESPECIENF", curAquisicaoESPECIENF->AsString());
        RepParam("pSERIENF", curAquisicaoSERIENF->AsString());
        RepParam("pDATALCTO", curAquisicaoDATALCTO->AsString());
        RepParam("pTaxaDeprec", FFormaDepreciacao == 0 ? curAquisicaoTAXAENCARGO->AsString() : std::string());
        RepParam("pGrupoFamilia", curAquisicaoCODIGOFAMILIA->AsString() + " - " + curAquisicaoDESCRFAMILIA->AsString());
        // Both person values are set on every row and are empty when the person code is not
        // positive.
        if (curAquisicaoCODIGOPESSOA->AsInteger() > 0) {
            RepParam("pDadosPessoa", curAquisicaoCODIGOPESSOA->AsString() + " - " + curAquisicaoNOMEPESSOA->AsString());
            RepParam("pInscrFederalPessoa", curAquisicaoINSCRFEDERAL->AsString());
        } else {
            RepParam("pDadosPessoa", std::string());
            RepParam("pInscrFederalPessoa", std::string());
        }
        Report->RepPrintSection(kSecaoItem);
        Report->RepPrintSection(FBandaDados);
        // somaConta restarts at each caption, somaEstab at each call, FTotalEmpresa only in
        // ImprimirTotalEmpresa.
        const double valor = curAquisicaoVALOR->AsFloat();
        somaConta += valor;
        somaEstab += valor;
        FTotalEmpresa += valor;
        // Advancing first lets the test read the next row's account, so the total prints after the
        // last row of each run of equal accounts.
        curAquisicao->Next();
        if (curAquisicao->Eof() || curAquisicaoCODIGOCONTACTB->AsInteger() != contaAnterior) {
            ImprimirTotal("*** Total da Conta " + std::to_string(contaAnterior), somaConta);
            LinhaEmBranco();
        }
    }
    ImprimirTotal("*** Total da Filial " + Query->Fields(ixApelidoEstab).AsString(), somaEstab);
    LinhaEmBranco();
}

void TVaelORBemIncluido::ImprimirTotal(const std::string& Texto, double Valor) {
    RepParam("PTexto", Texto);
    // Uses the same PValor the item rows use.
    RepParam("PValor", rtl::FormatFloat(kDinheiro, Valor));
    Report->RepPrintSection(kSecaoTotal);
}

void TVaelORBemIncluido::ImprimirTotalEmpresa() {
    // A total prints only when positive; the sum is reset whenever the company changes or the
    // query ends.
    if (Query->Eof() || Query->Fields(ixCodigoEmpresa).AsInteger() != FCodigoEmpresa) {
        if (FTotalEmpresa > 0) ImprimirTotal("*** Total da Empresa:", FTotalEmpresa);
        FTotalEmpresa = 0;
    }
}

void TVaelORBemIncluido::ImprimirDescricao(const std::string& Texto) {
    RepParam("PTexto", Texto);
    Report->RepPrintSection(kSecaoTexto);
}

void TVaelORBemIncluido::LinhaEmBranco() {
    RepParam("PTexto", std::string());
    // Skipped when section 13 does not fit.
    if (Report->CanPrintSection(kSecaoTexto)) Report->RepPrintSection(kSecaoTexto);
}

void TVaelORBemIncluido::DoBeforePrint(void*, int Section) {
    // The closing is let through unchecked, so QuebrarPagina printing it does not start the check
    // again.
    if (Section == kSecaoFechamento) return;
    VerificarQuebraPagina(Section);
    if (Section == kSecaoItem || Section == kSecaoTotal || Section == kSecaoTexto || Section == FBandaDados)
        korm::ZebrarSection(Report, Section, FCorZebra, true);
}

void TVaelORBemIncluido::VerificarQuebraPagina(int Section) {
    // Covers sections 10 to 13 but not 16. When CanPrintSection refuses kSecaoTitulos with 2, the
    // page is closed before the section prints.
    if (Section >= kSecaoItem && Section <= kSecaoTexto && !Report->CanPrintSection({{kSecaoTitulos, 2}}))
        QuebrarPagina();
}

void TVaelORBemIncluido::QuebrarPagina() {
    // A page that is ended, or that holds nothing of the list yet, gets no closing section: it
    // would print a page of header and closing alone.
    if (Report->CSLIsPageStart()) return;
    // The closing prints only when it fits, but the page is marked ended either way.
    if (Report->CanPrintSection(kSecaoFechamento)) Report->RepPrintSection(kSecaoFechamento);
    FCorZebra = kCorZebra;
    Report->SetCSLIsPageEnd(true);
}

}  // namespace vael::VaelORBemIncluido

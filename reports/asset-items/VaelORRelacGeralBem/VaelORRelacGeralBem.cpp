/*
 * Prints the general register of items for each company row of Query, in an analytic, synthetic or
 * month-by-month form. GerarDados runs the suite module named "TVaelDPRelacGeralBem" plus
 * pAlocacao and copies its rows into a fresh local dataset, curDados, where rows that share a key
 * are merged by summing the acquisition, accumulated, period and residual values; the analytic key
 * keeps the item number and the synthetic one drops it. ListarDados orders curDados by branch,
 * account and the chosen column and prints by TIPOREGISTRO, or hands over to ListarMesAMes, which
 * prints each item month by month and reads the month's additions through a ranged clone.
 * ValidarParams must run before the header, the field pointers are rebound after every copy, and
 * FUltimoCodigoBem, FUltimoBem and the month totals carry state from one printed row to the next.
 */
#include "VaelORRelacGeralBem.h"

#include "dataaccess/literals.h"
#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::VaelORRelacGeralBem {

namespace {

constexpr int kSecaoCabecalho = 1;
constexpr int kSecaoTitulosAnalitico = 8;   // column captions of the analytic form
constexpr int kSecaoDescricao = 9;          // description line (wrapped)
constexpr int kSecaoBem = 10;               // item line
constexpr int kSecaoTotal = 11;             // total or synthetic line
constexpr int kSecaoTitulo = 12;            // title line
constexpr int kSecaoTitulosSintetico = 13;  // column captions of the synthetic form
constexpr int kSecaoSeparador = 14;         // after totals, between items by month, page filler
constexpr int kSecaoFecho = 16;             // page closing line
constexpr int kSecaoSemMov = 17;            // no-movement lines
constexpr int kSecaoBemAdicional = 18;      // item line with additional data
constexpr int kSecaoCabMes = 19;            // month-by-month item header
constexpr int kSecaoMes = 20;               // month row
constexpr int kSecaoRodMes = 21;            // month-by-month item footer
constexpr int kSecaoDocumento = 22;         // fiscal-document line

// Money with grouped thousands and two decimals, and a percentage with two decimals followed by a
// space and the sign, both shown with the runtime's separators.
constexpr const char* kMoeda = "#,##0.00";
constexpr const char* kPercentual = "0.00 %";

// The allocation kinds the suite registers a general-register module for. The user's text picks
// one of them, as typed; nothing else ever names a class.
// The columns the report reads by name; a module without one of them fails at the binding.
constexpr const char* kColunas[] = {
    "CODIGOBEM",        "NUMEROBEM",    "ADICAO",         "DESCRICAO",           "CHAPEIRA",
    "DATAAQUISICAO",    "QUANTIDADE",   "VALAQUISICAO",   "ENCACUMULADO",        "ENCPERIODO",
    "VALRESIDUAL",      "QUOTAMENSAL",  "PERCDEPRECIADO", "DESCTIPODEPRECIACAO", "VALTIPODEPRECIACAO",
    "TIPOREGISTRO",     "DATAGARANTIA", "NUMERONF",       "ESPECIENF",           "SERIENF",
    "DATALCTO",         "CODIGOPESSOA", "NOMEPESSOA",     "INSCRFEDERAL",        "CODIGOFAMILIA",
    "DESCRICAOFAMILIA", "PERIODO",      "CODIGOCONTA",    "PERCENTUALENC",       "CODIGOESTAB",
    "SITUACAO",         "DATASITUACAO"};

std::string Moeda(double v) { return rtl::FormatFloat(kMoeda, v); }

}  // namespace

std::string TVaelORRelacGeralBem::Versao() { return "[versao: 1.0.0.0]"; }

std::vector<int> TVaelORRelacGeralBem::CriarListaSectionsParaZebrar() { return {9, 10, 11, 17, 18, 22}; }

void TVaelORRelacGeralBem::DoParamEnter(void*, korm::TnpqParamItem*) {}
void TVaelORRelacGeralBem::DoParamExit(void*, korm::TnpqParamItem*) {}

const asset_items::TValoresLivro& TVaelORRelacGeralBem::Valores() const {
    static const asset_items::TValoresLivro v{.Largura = 15,
                                              .BrancoAoQuebrar = false,
                                              .SecaoEnchimento = kSecaoSeparador,
                                              .SecaoFecho = kSecaoFecho,
                                              .VariavelSemMov = "RDescricao",
                                              .SecaoSemMov = kSecaoSemMov,
                                              .EtiquetaSemMov = "etiMovimento",
                                              .SecoesTestadas = {},
                                              .SecoesZebradas = {{kSecaoDescricao, true},
                                                                 {kSecaoBem, false},
                                                                 {kSecaoTotal, true},
                                                                 {kSecaoBemAdicional, false},
                                                                 {kSecaoDocumento, false}}};
    return v;
}

// For a section about to print, lists pairs of section and count. The description pairs with the
// data band chosen in ValidarParams and, with additional data, the document line, and every
// section not listed gets an empty list.
std::vector<std::pair<int, int>> TVaelORRelacGeralBem::ParesDeTeste(int section) const {
    switch (section) {
    case kSecaoDescricao: {
        std::vector<std::pair<int, int>> p{{kSecaoDescricao, 5}, {FBandaDados, 1}};
        if (FListarDadosAdicionais) p.push_back({kSecaoDocumento, 1});
        return p;
    }
    case kSecaoTotal: return {{kSecaoTotal, 3}, {kSecaoSeparador, 2}};
    case kSecaoTitulo: return {{kSecaoTitulo, 3}};
    case kSecaoCabMes: return {{kSecaoCabMes, 1}, {kSecaoMes, 3}};
    case kSecaoMes: return {{kSecaoMes, 3}};
    case kSecaoRodMes: return {{kSecaoRodMes, 3}};
    default: return {};
    }
}

void TVaelORRelacGeralBem::ImprimirInterno() {
    // With no company row the run returns before the scope exists, so nothing is validated or
    // printed.
    if (Query == nullptr || Query->IsEmpty()) return;
    // Reset so this run starts with no work rows, no clone and no module; GerarDados creates the
    // module only while FDM is null.
    curDados = nullptr;
    curDadosClone = nullptr;
    FDM = nullptr;
    korm::TRunScope execucao(*this);
    execucao.LiberarAoFim(curDadosClone);
    execucao.LiberarAoFim(curDados);
    InstalarGanchos(execucao);
    // Parameters are read and checked before the header: CriarCabecalho chooses its caption
    // section from AModelo and FListarMesAMes, and a bad date throws before anything prints.
    ValidarParams();
    AssociarFields();
    CriarCabecalho(execucao);
    for (Query->First(); !Query->Eof(); Query->Next()) {
        ControlarCabecalho();
        GerarDados(execucao);
        // A company with no rows gets the no-movement text; ListarDados still runs over the empty
        // set and breaks the page.
        if (curDados->IsEmpty()) ImprimirPeriodoSemMov();
        ListarDados();
    }
}

void TVaelORRelacGeralBem::ValidarParams() {
    FUltimoCodigoBem = -1;
    // Both dates must parse; equal dates pass, and only a start later than the end is refused.
    if (!rtl::TryStrToDate(RepParam("pDataInicial"), ADataInicial)) throw rtl::Exception("Data inicial inválida!");
    if (!rtl::TryStrToDate(RepParam("pDataFinal"), ADataFinal)) throw rtl::Exception("Data Final inválida!");
    if (ADataInicial > ADataFinal) throw rtl::Exception("A Data Final deve ser maior que a Data Inicial");
    AModelo = rtl::StrToIntDef(RepParam("pModelo"), 0);
    // pFormaDeprec and pRelacionarContaCtb have no default, so an empty or non-numeric value
    // throws a conversion error, while pModelo falls back to 0 and pOrdem to 1.
    AFormaDeprec = rtl::StrToInt(RepParam("pFormaDeprec"));
    ARelacionarContaCtb = rtl::StrToInt(RepParam("pRelacionarContaCtb"));
    FRelacContaCtb = ARelacionarContaCtb == 1;
    FCodigoEstab = rtl::Trim(RepParam("pCodigoEstab"));
    FCodigoLocal = rtl::Trim(RepParam("pCodigoLocal"));
    FAlocacao = RepParam("pAlocacao");
    // The class is named by user text: only the three kinds the suite registers are accepted,
    // exactly as typed, before the header exists or anything prints.
    asset_items::ValidarAlocacao(FAlocacao);
    FExibirLivro = rtl::StrToIntDef(RepParam("pExibirLivro"), 0) == 1;
    FNumFolha = rtl::StrToIntDef(RepParam("pNumFolha"), 1);
    FNumLivro = rtl::StrToIntDef(RepParam("pNumLivro"), 1);
    FOrdem = rtl::StrToIntDef(RepParam("pOrdem"), 1);
    FListarMesAMes = rtl::StrToIntDef(RepParam("pListarMesAMes"), 0) == 1;
    // Month-by-month listing forces the analytic form: GerarDados then passes pModelo 1 to the
    // module and copies with the analytic key.
    if (FListarMesAMes) AModelo = 1;
    FListarDadosAdicionais = rtl::StrToIntDef(RepParam("pListarDadosAdicionais"), 0) == 1;
    // The item band is 18 with additional data, else 10; ImprimirRegAnalitico prints it.
    FBandaDados = FListarDadosAdicionais ? kSecaoBemAdicional : kSecaoBem;
}

void TVaelORRelacGeralBem::AssociarFields() { QueryCodigoEmpresa = &Query->FieldByName("CODIGOEMPRESA"); }

void TVaelORRelacGeralBem::CriarCabecalho(korm::TRunScope& execucao) {
    // Month-by-month uses no caption section (0), model 1 the analytic captions (8), and every
    // other model, 0 included, the synthetic captions (13).
    const int secao = FListarMesAMes ? 0 : AModelo == 1 ? kSecaoTitulosAnalitico : kSecaoTitulosSintetico;
    CriarCabecalhoLivro(execucao, FExibirLivro, secao, FNumFolha, FNumLivro);
    korm::TnpqPowerParam& params = Report->GetParams();
    // Only forms 0, 1 and 2 set a title; any other value leaves pTitulo as the report had it.
    switch (AFormaDeprec) {
    case 0: params.SetValues("pTitulo", "Relação Geral de Bens - Depreciação Fiscal"); break;
    case 1: params.SetValues("pTitulo", "Relação Geral de Bens - Depreciação Societário"); break;
    case 2: params.SetValues("pTitulo", "Relação Geral de Bens - Depreciação Valor Justo"); break;
    default: break;
    }
}

void TVaelORRelacGeralBem::ControlarCabecalho() { ControlarCabecalhoLivro(FNumFolha, FNumLivro); }

void TVaelORRelacGeralBem::GerarDados(korm::TRunScope& execucao) {
    // The module is created for the first company only and owned by the scope; each company then
    // sets the same parameters anew.
    if (FDM == nullptr) FDM = &execucao.Adotar(korm::CriarDMNovo("TVaelDPRelacGeralBem" + FAlocacao));
    korm::TnDMParams& p = FDM->Params();
    // Every parameter goes to the module as text wrapped in a Variant, dates included, formatted
    // by DateToStr.
    auto set = [&](const char* nome, const std::string& valor) { p.ParamByName(nome).SetValue(rtl::Variant(valor)); };
    set("pCodigoEmpresa", QueryCodigoEmpresa->AsString());
    set("pCodigoEstab", FCodigoEstab);
    set("pDataInicial", rtl::DateToStr(ADataInicial));
    set("pDataFinal", rtl::DateToStr(ADataFinal));
    set("pCodigoLocal", FCodigoLocal);
    set("pModelo", rtl::IntToStr(AModelo));
    set("pFormaDeprec", rtl::IntToStr(AFormaDeprec));
    set("pListarMesAMes", RepParam("pListarMesAMes"));
    // Set only when the relationship is 1; otherwise the parameter keeps whatever value it already
    // has in the module.
    if (ARelacionarContaCtb == 1) set("pRelacionarContaCtb", "1");
    set("pContaContabil", RepParam("pContaContabil"));
    // The acquisition-date bounds reach the module only when pFiltrarDataAquisicao is exactly 1;
    // otherwise both go as empty text.
    const bool filtrar = RepParam("pFiltrarDataAquisicao") == "1";
    set("pDataAquisicaoInicial", filtrar ? RepParam("pDataAquisicaoInicial") : std::string());
    set("pDataAquisicaoFinal", filtrar ? RepParam("pDataAquisicaoFinal") : std::string());
    FDM->ExecutarConsulta();
    korm::TnClientDataSet& origem = FDM->Componente("nClientDataSet");
    korm::DestruirSQL(curDados);  // the previous company's work rows
    // Only model 2 gets the synthetic merge; models 0 and 1 and month-by-month use the analytic
    // one.
    if (AModelo == 2)
        CopiarDadosSintetico(origem);
    else
        CopiarDadosAnalitico(origem);
    // The names are checked on the copy, whose field definitions are those of the module's
    // dataset.
    for (const char* nome : kColunas) curDados->FieldByName(nome);
    AssociarCamposDados();
}

// Pointers into the fields of the current curDados, rebound after every copy because each
// company's copy is a new dataset. CONTACTBREL and EHTOTALBEM are read here although kColunas does
// not list them, so a copy without either fails at this point.
void TVaelORRelacGeralBem::AssociarCamposDados() {
    korm::TnClientDataSet& d = *curDados;
    curDadosADICAO = &d.FieldByName("ADICAO");
    curDadosChapeira = &d.FieldByName("CHAPEIRA");
    curDadosCODIGOBEM = &d.FieldByName("CODIGOBEM");
    curDadosCODIGOCONTA = &d.FieldByName("CODIGOCONTA");
    curDadosCODIGOESTAB = &d.FieldByName("CODIGOESTAB");
    curDadosCONTACTBREL = &d.FieldByName("CONTACTBREL");
    curDadosDATAAQUISICAO = &d.FieldByName("DATAAQUISICAO");
    curDadosDATASITUACAO = &d.FieldByName("DATASITUACAO");
    curDadosDESCRICAO = &d.FieldByName("DESCRICAO");
    curDadosDESCTIPODEPREC = &d.FieldByName("DESCTIPODEPRECIACAO");
    curDadosEHTOTALBEM = &d.FieldByName("EHTOTALBEM");
    curDadosENCACUMULADO = &d.FieldByName("ENCACUMULADO");
    curDadosENCPERIODO = &d.FieldByName("ENCPERIODO");
    curDadosNUMEROBEM = &d.FieldByName("NUMEROBEM");
    curDadosPERCDEPRECIADO = &d.FieldByName("PERCDEPRECIADO");
    curDadosPERIODO = &d.FieldByName("PERIODO");
    curDadosQUANTIDADE = &d.FieldByName("QUANTIDADE");
    curDadosQUOTAMENSAL = &d.FieldByName("QUOTAMENSAL");
    curDadosSITUACAO = &d.FieldByName("SITUACAO");
    curDadosTIPOREGISTRO = &d.FieldByName("TIPOREGISTRO");
    curDadosVALAQUISICAO = &d.FieldByName("VALAQUISICAO");
    curDadosVALRESIDUAL = &d.FieldByName("VALRESIDUAL");
    curDadosVALTIPODEPREC = &d.FieldByName("VALTIPODEPRECIACAO");
}

// Runs after CreateDataSet and before the copy loop. It pairs each module field with the
// same-named field of curDados, whose definitions were copied from the module, and separately
// pairs the four columns that SomarOuCopiar adds up.
void TVaelORRelacGeralBem::PrepararCopia(korm::TnClientDataSet& origem) {
    FCopia.clear();
    for (int i = 0; i < origem.FieldCount(); ++i) {
        korm::TField& de = origem.Fields(i);
        FCopia.push_back({&de, &curDados->FieldByName(de.FieldName())});
    }
    FSomadas.clear();
    for (const char* n : {"VALAQUISICAO", "ENCACUMULADO", "ENCPERIODO", "VALRESIDUAL"})
        FSomadas.push_back({&origem.FieldByName(n), &curDados->FieldByName(n)});
}

void TVaelORRelacGeralBem::CopiarLinha(korm::TnClientDataSet&) {
    // Append then Post places the new row by the current index, where FindKey can find it for the
    // module rows that follow.
    curDados->Append();
    // Copied by value: an empty date or number stays empty instead of failing as a text.
    for (auto [de, para] : FCopia) para->SetAsVariant(de->AsVariant());
    curDados->Post();
}

// The key's values must follow the order of the fields in the index currently set on curDados.
bool TVaelORRelacGeralBem::LocalizarRegistro(const rtl::VariantArray& chave) { return curDados->FindKey(chave); }

void TVaelORRelacGeralBem::CopiarDadosAnalitico(korm::TnClientDataSet& origem) {
    curDados = new korm::TnClientDataSet();
    curDados->FieldDefs().Assign(origem.FieldDefs());
    curDados->CreateDataSet();
    // The seven index fields match, in order, the seven key values built below.
    curDados->SetIndexFieldNames("CODIGOCONTA;CONTACTBREL;CODIGOESTAB;NUMEROBEM;TIPOREGISTRO;DESCRICAO;EHTOTALBEM");
    PrepararCopia(origem);
    korm::TField &conta = origem.FieldByName("CODIGOCONTA"), &rel = origem.FieldByName("CONTACTBREL"),
                 &estab = origem.FieldByName("CODIGOESTAB"), &numero = origem.FieldByName("NUMEROBEM"),
                 &tipo = origem.FieldByName("TIPOREGISTRO"), &descricao = origem.FieldByName("DESCRICAO");
    for (origem.First(); !origem.Eof(); origem.Next()) {
        // EHTOTALBEM is always sought as true, so only rows whose flag is true merge. Two such
        // rows of account 1101, relationship 0, branch 1, item number 4, type 3 and the same
        // description, with values 100 and 50, become one row of 150. A row whose flag is false
        // never matches and is copied as it is.
        const rtl::VariantArray chave{conta.AsFloat(),
                                      rel.AsInteger(),
                                      estab.AsInteger(),
                                      numero.AsFloat(),
                                      tipo.AsInteger(),
                                      descricao.AsString(),
                                      true};
        SomarOuCopiar(origem, chave);
    }
}

void TVaelORRelacGeralBem::SomarOuCopiar(korm::TnClientDataSet& origem, const rtl::VariantArray& chave) {
    // On a key already present the four value columns are added to the stored row, and every other
    // column keeps the first row's value; otherwise the row is appended whole.
    if (LocalizarRegistro(chave)) {
        curDados->Edit();
        for (auto [de, para] : FSomadas) para->SetAsFloat(para->AsFloat() + de->AsFloat());
        curDados->Post();
    } else {
        CopiarLinha(origem);
    }
}

void TVaelORRelacGeralBem::CopiarDadosSintetico(korm::TnClientDataSet& origem) {
    curDados = new korm::TnClientDataSet();
    curDados->FieldDefs().Assign(origem.FieldDefs());
    curDados->CreateDataSet();
    // Without the item number in the key, all items of one branch, type and description (and, with
    // the relationship, one account) fold into one row: two items of 200 and 300 give an
    // acquisition value of 500.
    curDados->SetIndexFieldNames(FRelacContaCtb ? "CODIGOCONTA;CONTACTBREL;CODIGOESTAB;TIPOREGISTRO;DESCRICAO"
                                                : "CODIGOESTAB;TIPOREGISTRO;DESCRICAO");
    PrepararCopia(origem);
    korm::TField &conta = origem.FieldByName("CODIGOCONTA"), &rel = origem.FieldByName("CONTACTBREL"),
                 &estab = origem.FieldByName("CODIGOESTAB"), &tipo = origem.FieldByName("TIPOREGISTRO"),
                 &descricao = origem.FieldByName("DESCRICAO");
    for (origem.First(); !origem.Eof(); origem.Next()) {
        rtl::VariantArray chave;
        if (FRelacContaCtb) {
            chave.push_back(conta.AsFloat());
            chave.push_back(rel.AsInteger());
        }
        chave.push_back(estab.AsInteger());
        chave.push_back(tipo.AsInteger());
        chave.push_back(descricao.AsString());
        SomarOuCopiar(origem, chave);
    }
}

void TVaelORRelacGeralBem::ListarDados() {
    int linha = 0;
    const int total = curDados->RecordCount();
    // The order always starts with the branch, then the relationship when asked, then account and
    // type, and only then the chosen column. Order 3 without relationship gives
    // CODIGOESTAB;CODIGOCONTA;TIPOREGISTRO;DATAAQUISICAO, and order 1 or any unlisted value sorts
    // by CODIGOBEM.
    std::string indice = "CODIGOESTAB;";
    if (FRelacContaCtb) indice += "CONTACTBREL;";
    switch (FOrdem) {
    case 2: indice += "CODIGOCONTA;TIPOREGISTRO;CHAPEIRA"; break;
    case 3: indice += "CODIGOCONTA;TIPOREGISTRO;DATAAQUISICAO"; break;
    case 4: indice += "CODIGOCONTA;TIPOREGISTRO;VALAQUISICAO"; break;
    case 5: indice += "CODIGOCONTA;TIPOREGISTRO;DATAGARANTIA"; break;
    case 6: indice += "CODIGOCONTA;TIPOREGISTRO;NUMEROBEM;ADICAO"; break;
    default: indice += "CODIGOCONTA;TIPOREGISTRO;CODIGOBEM"; break;
    }
    if (FListarMesAMes) {
        // An item's months stay together even when two items share the order value.
        curDados->SetIndexFieldNames(indice + ";CODIGOBEM;PERIODO");
        ListarMesAMes();
    } else {
        curDados->SetIndexFieldNames(indice);
        curDados->First();
        // The clone is taken after the index and First are set, and BemPossuiAdicao reads it; the
        // local guard destroys it when this block ends, also when printing throws.
        curDadosClone = korm::CloneCDS(curDados, false);
        struct TLiberarClone {
            korm::TnClientDataSet*& clone;
            ~TLiberarClone() { korm::DestruirSQL(clone); }
        } liberar{curDadosClone};
        while (!curDados->Eof()) {
            // Types 0 to 2 are titles. Type 3 rows are items or, with EHTOTALBEM, an item's total,
            // which prints only when the item has additions or in model 2, and then only in order
            // 6, as ImprimirTotal checks. Types 4 to 7 are totals, and any other type prints
            // nothing but still counts in the progress.
            const int tipo = (*curDadosTIPOREGISTRO).AsInteger();
            if (tipo >= 0 && tipo <= 2) {
                ImprimirTitulo();
            } else if (tipo == 3) {
                if ((*curDadosEHTOTALBEM).AsBoolean()) {
                    if (BemPossuiAdicao() || AModelo == 2) ImprimirTotal();
                } else if (AModelo == 1) {
                    ImprimirRegAnalitico();
                } else {
                    ImprimirRegSintetico();
                }
            } else if (tipo >= 4 && tipo <= 7) {
                ImprimirTotal();
            }
            ++linha;
            Report->CSLShowProgress(linha, total);
            curDados->Next();
        }
    }
    QuebrarPagina();
}

void TVaelORRelacGeralBem::ImprimirTitulo() {
    RepParam("RDescricao", (*curDadosDESCRICAO).AsString());
    RepPrintSection(kSecaoTitulo);
}

void TVaelORRelacGeralBem::ImprimirTotal() {
    // Item totals print only in item-number order; a total line is the synthetic form's line.
    if ((*curDadosTIPOREGISTRO).AsInteger() == 3 && FOrdem != 6) return;
    ImprimirRegSintetico();
}

void TVaelORRelacGeralBem::ImprimirRegSintetico() {
    RepParam("RDescricao", (*curDadosDESCRICAO).AsString());
    RepParam("RValAquisicao", Moeda((*curDadosVALAQUISICAO).AsFloat()));
    RepParam("REncAcumulado", Moeda((*curDadosENCACUMULADO).AsFloat()));
    RepParam("RValResidual", Moeda((*curDadosVALRESIDUAL).AsFloat()));
    RepParam("REncPeriodo", Moeda((*curDadosENCPERIODO).AsFloat()));
    RepPrintSection(kSecaoTotal);
    // The separator follows every total or synthetic line.
    RepPrintSection(kSecaoSeparador);
}

bool TVaelORRelacGeralBem::BemPossuiAdicao() {
    // The clone is re-indexed by item number on every call and is left ranged on the current
    // item's number afterwards.
    curDadosClone->SetIndexFieldNames("NUMEROBEM");
    const double numero = (*curDadosNUMEROBEM).AsFloat();
    curDadosClone->SetRange({numero}, {numero});
    korm::TField& adicaoClone = curDadosClone->FieldByName("ADICAO");
    for (curDadosClone->First(); !curDadosClone->Eof(); curDadosClone->Next()) {
        const int adicao = adicaoClone.AsInteger();
        // Addition 0 is the item itself: item 4 with rows of additions 0 and 1 has an addition,
        // one with only addition 0 has none, and negative values or values from 9999 up are not
        // counted.
        if (adicao >= 1 && adicao <= 9998) return true;
    }
    return false;
}

// The same item may close one group and open the next (a unit in each branch): its line is
// printed again in each group, so the last line printed is keyed by the group too.
TVaelORRelacGeralBem::TChaveBem TVaelORRelacGeralBem::ChaveDoBem() {
    return {(*curDadosCODIGOESTAB).AsInteger(), (*curDadosCONTACTBREL).AsInteger(), (*curDadosCODIGOCONTA).AsInteger(),
            (*curDadosCODIGOBEM).AsInteger()};
}

void TVaelORRelacGeralBem::ImprimirRegAnalitico() {
    const int codigo = (*curDadosCODIGOBEM).AsInteger();
    const TChaveBem chave = ChaveDoBem();
    // The item line prints once per item and group. A further row of the same item in the same
    // group, e.g. another document, prints only its document line when additional data is asked,
    // and nothing otherwise.
    if (codigo != FUltimoCodigoBem || chave != FUltimoBem) {
        RepParam("RCodigoBem", codigo);
        RepParam("RNroBem", rtl::FormatFloat("0000000000", (*curDadosNUMEROBEM).AsFloat()));
        RepParam("RAdicao", (*curDadosADICAO).AsInteger());
        RepParam("RDescricao", (*curDadosDESCRICAO).AsString());
        RepParam("RChapeira", (*curDadosChapeira).AsString());
        // ImprimirDescricao reads RDescricao back from the report's parameters, so it must come
        // after RDescricao is set above.
        ImprimirDescricao();
        RepParam("RValAquisicao", Moeda((*curDadosVALAQUISICAO).AsFloat()));
        RepParam("RValResidual", Moeda((*curDadosVALRESIDUAL).AsFloat()));
        RepParam("REncAcumulado", Moeda((*curDadosENCACUMULADO).AsFloat()));
        RepParam("REncPeriodo", Moeda((*curDadosENCPERIODO).AsFloat()));
        RepParam("RQuantidade", rtl::FormatFloat("#,##0", (*curDadosQUANTIDADE).AsFloat()));
        RepParam("RDataAquisicao", asset_items::TextoData((*curDadosDATAAQUISICAO)));
        RepParam("RQuotaMensal", Moeda((*curDadosQUOTAMENSAL).AsFloat()));
        RepParam("RPercDepreciado", rtl::FormatFloat(kPercentual, (*curDadosPERCDEPRECIADO).AsFloat()));
        RepParam("RTipoDeprec", (*curDadosDESCTIPODEPREC).AsString());
        RepParam("RValTipoDeprec", (*curDadosVALTIPODEPREC).AsString());
        PreencherGarantia(*curDados, "CHAPEIRA");
        RepPrintSection(FBandaDados);
        if (FListarDadosAdicionais) ImprimirDocumento();
        FUltimoCodigoBem = codigo;
        FUltimoBem = chave;
    } else if (FListarDadosAdicionais) {
        ImprimirDocumento();
    }
}

void TVaelORRelacGeralBem::ImprimirDescricao() {
    ImprimirTextoQuebrado(Report->GetParams().GetValues("RDescricao"), "etiDescricao", kSecaoDescricao,
                          {"RCodigoBem", "RNroBem", "RAdicao"}, true);
}

void TVaelORRelacGeralBem::ImprimirDocumento() {
    // Uses a default column set, unlike TVaelORBemTransferido, which passes its own named columns.
    PreencherDocumento(*curDados, {});
    RepPrintSection(kSecaoDocumento);
}

void TVaelORRelacGeralBem::ListarMesAMes() {
    // L of the walk: the item and its group, so that a unit of the same item in the next group
    // starts its own months instead of continuing the previous group's.
    TChaveBem ultimo{};
    // temUltimo is false until the first item row, so the first item gets no separator before its
    // header.
    bool temUltimo = false;
    rtl::TDateTime mes{};
    curDados->First();
    curDadosClone = korm::CloneCDS(curDados, false);
    struct TLiberarClone {
        korm::TnClientDataSet*& clone;
        ~TLiberarClone() { korm::DestruirSQL(clone); }
    } liberar{curDadosClone};
    // Account titles are read before the clone is re-indexed below; the map keeps one title per
    // branch and account.
    LerTitulosDasContas();
    // Each month row reads its additions through a range of this index (a binary search), not a
    // filter over every row: a long period stays linear in its months.
    curDadosClone->SetIndexFieldNames("CODIGOESTAB;NUMEROBEM;PERIODO");
    // Field positions are cached so each month row reads the clone by index instead of by name.
    ixCloneAdicao = curDadosClone->FieldByName("ADICAO").Index();
    ixCloneValor = curDadosClone->FieldByName("VALAQUISICAO").Index();
    ixClonePeriodo = curDadosClone->FieldByName("ENCPERIODO").Index();
    ixCloneAcumulado = curDadosClone->FieldByName("ENCACUMULADO").Index();
    while (!curDados->Eof()) {
        // Only item rows of addition 0 drive the walk; title, total and addition rows are stepped
        // over, and the additions are read per month through the clone.
        const bool ehBem = (*curDadosTIPOREGISTRO).AsInteger() == 3 && (*curDadosADICAO).AsInteger() == 0;
        if (ehBem) {
            // A new item or group restarts the months at the start of the period and prints its
            // header; rows of the same item come in PERIODO order from the index.
            if (!temUltimo || ChaveDoBem() != ultimo) {
                if (temUltimo) RepPrintSection(kSecaoSeparador);
                mes = ADataInicial;
                ImprimirCabAnaliticoMesAMes();
                ultimo = ChaveDoBem();
                temUltimo = true;
            }
            const rtl::TDateTime periodo = (*curDadosPERIODO).AsDateTime();
            // Prints every month from mes up to and including the one that matches this row's
            // period, then leaves mes on the following month. With a period from April to June and
            // rows for April and June, the first row prints 04/2024; the second prints 05/2024,
            // where only additions count, then 06/2024. A period that matches no month end prints
            // every month up to ADataFinal.
            while (mes <= ADataFinal) {
                mes = rtl::EndOfTheMonth(mes);
                ImprimirRegAnaliticoMesAMes(mes);
                const rtl::TDateTime impresso = mes;
                // One day past the month's end lies in the next month, where EndOfTheMonth starts
                // the next pass.
                mes = mes + 1;
                if (impresso == periodo) break;
            }
        }
        curDados->Next();
        // The footer prints once the cursor has left the item, at the end or on a row of another
        // key. Months after the item's last row are not printed: rows for April and May only leave
        // June out.
        if (ehBem && (curDados->Eof() || ChaveDoBem() != ultimo)) ImprimirRodAnaliticoMesAMes();
    }
}

void TVaelORRelacGeralBem::LerTitulosDasContas() {
    FTitulosDasContas.clear();
    korm::TField &tipo = curDadosClone->FieldByName("TIPOREGISTRO"), &estab = curDadosClone->FieldByName("CODIGOESTAB"),
                 &conta = curDadosClone->FieldByName("CODIGOCONTA"),
                 &descricao = curDadosClone->FieldByName("DESCRICAO");
    for (curDadosClone->First(); !curDadosClone->Eof(); curDadosClone->Next()) {
        // Only type-2 rows carry account titles.
        if (tipo.AsInteger() != 2) continue;
        // The first title of the code, as the filter's first row was.
        FTitulosDasContas.emplace(std::pair{estab.AsInteger(), conta.AsInteger()}, descricao.AsString());
    }
}

void TVaelORRelacGeralBem::ImprimirCabAnaliticoMesAMes() {
    // E.g. number 4, addition 0 and Prensa give 0000000004-0   Prensa.
    RepParam("RDescricaoBem", rtl::FormatFloat("0000000000", (*curDadosNUMEROBEM).AsFloat()) + "-" +
                                  (*curDadosADICAO).AsString() + "   " + (*curDadosDESCRICAO).AsString());
    RepParam("RDataAquisicao", asset_items::TextoData((*curDadosDATAAQUISICAO)));
    RepParam("RValAquisicao", Moeda((*curDadosVALAQUISICAO).AsFloat()));
    // The balance before the period: the first month's residual before that month's charge, for
    // an item held at the period's start; an item that came later (bought, or moved in, after
    // the start) had none.
    const bool presenteNoInicio = (*curDadosPERIODO).AsDateTime() == rtl::EndOfTheMonth(ADataInicial) &&
                                  (*curDadosDATAAQUISICAO).AsDateTime() < ADataInicial;
    // Residual 700,00 and a first-month charge of 20,00 give a previous balance of 720,00 for an
    // item held at the start; otherwise 0,00.
    RepParam("RSaldoAnterior",
             Moeda(presenteNoInicio ? (*curDadosVALRESIDUAL).AsFloat() + (*curDadosENCPERIODO).AsFloat() : 0.0));
    const int situacao = (*curDadosSITUACAO).AsInteger();
    // SITUACAO codes 1, 2, 3 and 7 show the situation date; any other code leaves it blank.
    const bool baixado = situacao == 1 || situacao == 2 || situacao == 3 || situacao == 7;
    RepParam("RDataBaixa", baixado ? asset_items::TextoData((*curDadosDATASITUACAO)) : std::string());
    auto titulo = FTitulosDasContas.find({(*curDadosCODIGOESTAB).AsInteger(), (*curDadosCODIGOCONTA).AsInteger()});
    // Without a title row for the branch and account, the account code itself is shown.
    RepParam("RDescricaoConta", titulo != FTitulosDasContas.end() ? titulo->second : (*curDadosCODIGOCONTA).AsString());
    RepPrintSection(kSecaoCabMes);
}

void TVaelORRelacGeralBem::ImprimirRegAnaliticoMesAMes(rtl::TDateTime _APeriodo) {
    RepParam("RPer", rtl::FormatDateTime("mm/yyyy", _APeriodo));
    // Key order matches the clone index CODIGOESTAB;NUMEROBEM;PERIODO set in ListarMesAMes, and
    // the range is cancelled after the sums so the clone is left whole.
    const rtl::VariantArray chave{(*curDadosCODIGOESTAB).AsInteger(), (*curDadosNUMEROBEM).AsInteger(), _APeriodo};
    curDadosClone->SetRange(chave, chave);
    double va = 0, ep = 0, ea = 0;
    for (curDadosClone->First(); !curDadosClone->Eof(); curDadosClone->Next()) {
        // Addition 0 is the item's own row, shown separately below; only the additions are summed.
        if (curDadosClone->Fields(ixCloneAdicao).AsInteger() == 0) continue;
        va += curDadosClone->Fields(ixCloneValor).AsFloat();
        ep += curDadosClone->Fields(ixClonePeriodo).AsFloat();
        ea += curDadosClone->Fields(ixCloneAcumulado).AsFloat();
    }
    curDadosClone->CancelRange();
    // Additions of 1.000,00 charged 50,00 this month give 5,00 %; with no addition value the rate
    // is 0.
    const double ra = va > 0 ? ep / va * 100 : 0;
    RepParam("RPercDeprecAdicPer", rtl::FormatFloat(kPercentual, ra));
    RepParam("RDeprecAdicPer", Moeda(ep));
    RepParam("RAdicPer", Moeda(va - ea));
    double r = 0, t = 0;
    const double valor = (*curDadosVALAQUISICAO).AsFloat(), periodo = (*curDadosENCPERIODO).AsFloat(),
                 acumulado = (*curDadosENCACUMULADO).AsFloat();
    // The item's own values count only in the month of its row. Value 2.000,00, accumulated
    // 400,00, a month charge of 40,00 and an additions' charge of 10,00 give 2,00 %, a book value
    // of 1.600,00 and a month total of 50,00.
    if (_APeriodo == (*curDadosPERIODO).AsDateTime()) {
        r = valor > 0 ? periodo / valor * 100 : 0;
        t = periodo + ep;
        RepParam("RValorBemPer", Moeda(valor - acumulado));
        RepParam("RDeprecPer", Moeda(periodo));
        RepParam("RValResidualPer", Moeda(valor - acumulado + va - ea));
    } else {
        t = ep;
        RepParam("RValorBemPer", Moeda(0));
        RepParam("RDeprecPer", Moeda(0));
        RepParam("RValResidualPer", Moeda(va - ea));
    }
    RepParam("RPercDeprecPer", rtl::FormatFloat(kPercentual, r));
    RepParam("RDeprecTotalPer", Moeda(t));
    // These sums feed the footer and build up over every month of the item.
    FTotalTaxaDeprecAdic += ra;
    FTotalTaxaDeprec += r;
    FTotalDeprec += t;
    RepPrintSection(kSecaoMes);
}

void TVaelORRelacGeralBem::ImprimirRodAnaliticoMesAMes() {
    // The footer's rates are sums of the monthly rates, not a rate of the summed values: 2,00 % in
    // each of three months prints 6,00 %.
    RepParam("RPercDeprecPer", rtl::FormatFloat(kPercentual, FTotalTaxaDeprec));
    RepParam("RPercDeprecAdicPer", rtl::FormatFloat(kPercentual, FTotalTaxaDeprecAdic));
    RepParam("RDeprecTotalPer", Moeda(FTotalDeprec));
    RepPrintSection(kSecaoRodMes);
    // Reset after printing so the next item's footer starts from zero.
    FTotalTaxaDeprec = FTotalTaxaDeprecAdic = FTotalDeprec = 0;
}

}  // namespace vael::VaelORRelacGeralBem

/*
 * Prints a ledger of asset items for each company and establishment row that the driving query
 * returns. ImprimirInterno first reads and checks the parameters. It then picks a data module by
 * report kind and sets that module's dates, code and basis once. For each driving row it sets
 * company and establishment, runs the module and hands its cdsRazao rows to ListarValores.
 * ListarValores turns those rows into group, charges, ledger-line and account sections with a
 * running balance, taking operation texts from GetHistorico, whose cache is built once per run
 * from the Operacao field's value list. ValidarDado must precede CriarDMConsulta, since FTipo
 * chooses the module class.
 */
#include "VaelORRazaoBem.h"

#include "dataaccess/fielddefinition.h"
#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/containers.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::VaelORRazaoBem {

namespace {

constexpr int kSecaoTitulos = 8;    // column captions, printed by the header under it
constexpr int kSecaoGrupo = 9;      // group heading
constexpr int kSecaoLinha = 10;     // ledger line
constexpr int kSecaoEncargos = 12;  // opens the charges block of a group
constexpr int kSecaoConta = 13;     // ledger-account line

// Rows of this origin open the charges block of a group: the first one seen in a group prints
// kSecaoEncargos and restarts the balance.
constexpr int kOrigemEncargo = 1;

}  // namespace

// Each name must match a column of cdsRazao. ListarValores and GetHistorico read rows only through
// these pointers, and ImprimirInterno redoes the binding after every company's query.
void TMapRazao::DeclararCampos(korm::TFieldBinder& b) {
    b.Campo("Origem", Origem);
    b.Campo("Operacao", Operacao);
    b.Campo("TipoRegistro", TipoRegistro);
    b.Campo("CodigoLocal", CodigoLocal);
    b.Campo("DescrLocal", DescrLocal);
    b.Campo("CodigoEstab", CodigoEstab);
    b.Campo("ApelidoEstab", ApelidoEstab);
    b.Campo("Data", Data);
    b.Campo("Valor", Valor);
    b.Campo("ContaCtb", ContaCtb);
    b.Campo("DescrConta", DescrConta);
}

void TMapEmpresa::DeclararCampos(korm::TFieldBinder& b) {
    b.Campo("CODIGOEMPRESA", CODIGOEMPRESA);
    b.Campo("NOMEEMPRESA", NOMEEMPRESA);
    b.Campo("CODIGOESTAB", CODIGOESTAB);
    b.Campo("APELIDOESTAB", APELIDOESTAB);
}

bool TVaelORRazaoBem::OperacaoSaldo(int op) { return op == 0 || op == 13; }
bool TVaelORRazaoBem::OperacaoRedutora(int op) { return op == 3 || op == 4 || op == 6 || op == 9 || op == 11; }

// The third argument is ignored. Worked: (-3, 1, x) has sign -1, formats "-3,00", then appends "
// D" and strips "-" to give "3,00 D". (1234.5, 11, x) is a reducing operation and gives "1.234,50
// D". A reducing operation with a negative value also loses its "-", so it prints like the
// positive amount.
std::string TVaelORRazaoBem::FormatarValor(double _AValor, int _ATipo, int) {
    // The sign is judged in cents: a balance that accumulates to a hair below zero is zero.
    const int sinal = rtl::MoneySign(_AValor);
    std::string texto = rtl::FormatFloat("#,##0.00", sinal == 0 ? 0.0 : _AValor);
    if (OperacaoRedutora(_ATipo) || sinal < 0) texto = rtl::StringReplaceAll(texto + " D", "-", "");
    return texto;
}

std::string TVaelORRazaoBem::Versao() { return "[versao: 1.1.33.1]"; }

// An unparsable or absent date becomes a default TDateTime, and an unparsable kind becomes 1.
// pRelacionarConta is read only for kinds other than 1, so for the account kind FRelacionarConta
// keeps its previous value and is never sent to the module.
void TVaelORRazaoBem::ValidarDado() {
    FDataInicial = rtl::StrToDateDef(RepParam("pDataInicial"), rtl::TDateTime());
    FDataFinal = rtl::StrToDateDef(RepParam("pDataFinal"), rtl::TDateTime());
    FTipo = rtl::StrToIntDef(rtl::Trim(RepParam("pTipo")), 1);
    FCodigo = rtl::Trim(RepParam("pCodigo"));
    FTextoEstab = rtl::Trim(RepParam("pCodigoEstab"));
    FTipoEncargo = RepParam("pTipoEncargo");
    if (FTipo != 1) FRelacionarConta = RepParam("pRelacionarConta");
}

void TVaelORRazaoBem::ValidarPeriodo() {
    // Equal dates pass. The check runs before any section prints, so an inverted period leaves the
    // page log empty.
    if (FDataInicial > FDataFinal) throw rtl::Exception("A data inicial deve ser inferior a data final.");
}

// Kind 2 selects the cost-centre module and 3 the physical-location module; every other value, 1
// included, selects the ledger-account module. The module is handed to execucao and FDMConsulta
// only points into it, so it is usable only while that scope lasts.
void TVaelORRazaoBem::CriarDMConsulta(korm::TRunScope& execucao) {
    const char* classe = FTipo == 2   ? "TVaelDPRazaoCentroCusto"
                         : FTipo == 3 ? "TVaelDPRazaoLocalFisico"
                                      : "TVaelDPRazaoContaCtb";
    FDMConsulta = &execucao.Adotar(korm::CriarDM(classe, nullptr, "Relatorio")).AsPowerParam();
}

void TVaelORRazaoBem::ImprimirInterno() {
    // With no query rows the run returns before reading parameters, so neither the period check
    // nor any section happens.
    if (Query == nullptr || Query->IsEmpty()) return;
    ValidarDado();
    ValidarPeriodo();

    // Both are cleared so nothing from an earlier run on this object is reused. curEmpresas is
    // cleared before the scope is told to free it. The operation texts are cleared so they are
    // rebuilt from this run's module.
    curEmpresas = nullptr;
    FDicValoresOper.reset();
    korm::TRunScope execucao(*this);
    execucao.LiberarAoFim(curEmpresas);
    CriarDMConsulta(execucao);

    korm::TArgsCabecalho cabecalho;
    cabecalho.Larguras = {14, 14};
    cabecalho.SecaoTitulos = kSecaoTitulos;
    cabecalho.TextoEstab = FTextoEstab;
    // The header is built once here and executed per company inside the loop, once the company
    // code is known.
    execucao.CriarCabecalho(cabecalho);

    // These four parameters are the same for every driving row, so they are set once. Company,
    // establishment and pRelacionarConta are set again for each row.
    korm::TnDMParams& p = FDMConsulta->Params();
    p.ParamByName("pDataInicial").SetAsDate(FDataInicial);
    p.ParamByName("pDataFinal").SetAsDate(FDataFinal);
    p.ParamByName("pParamTabela").SetAsString(FCodigo);
    p.ParamByName("pTipoEncargo").SetValue(FTipoEncargo);

    CarregarCurEmpresa();
    korm::TnClientDataSet* razao = nullptr;
    // Created before the loop because GetHistorico reads the Operacao definition through it; it is
    // rebound to the module's dataset after each query.
    FItemRazao = std::make_unique<TMapRazao>();
    const int total = curEmpresas->RecordCount();
    int linha = 0;
    for (curEmpresas->First(); !curEmpresas->Eof(); curEmpresas->Next()) {
        ++linha;
        FCodigoEmpresa = FEmpresa->CODIGOEMPRESA->AsInteger();
        FCodigoEstab = FEmpresa->CODIGOESTAB->AsInteger();
        FApelidoEstab = FEmpresa->APELIDOESTAB->AsString();
        FCabecalho->Executar(FCodigoEmpresa);
        p.ParamByName("pCodigoEmpresa").SetAsInteger(FCodigoEmpresa);
        // The establishment goes to the module as the field's display text, so each module run
        // covers only that one establishment.
        p.ParamByName("pCodigoEstab").SetAsString(FEmpresa->CODIGOESTAB->DisplayText());
        // For kind 1 this parameter is never set, so the module receives it null.
        if (FTipo != 1) p.ParamByName("pRelacionarConta").SetAsString(FRelacionarConta);
        FDMConsulta->ExecutarConsulta();
        // The component is fetched once, after the first query, and the same dataset is reused for
        // later companies.
        if (razao == nullptr) razao = &FDMConsulta->Componente("cdsRazao");
        korm::FieldMapper::MapearFields(*FItemRazao, *razao);
        ListarValores(*razao);
        Report->CSLShowProgress(linha, total);
    }
}

// Each driving row is one company and establishment pair, ordered by company code, then name. An
// empty company text adds no company condition. An establishment text of "0" or empty adds no
// establishment condition. The dataset lands in curEmpresas, which ImprimirInterno has the run
// scope free at its end.
void TVaelORRazaoBem::CarregarCurEmpresa() {
    const std::string empresas = rtl::Trim(Report->GetParams().GetValues("pCodigoEmpresa"));
    std::string estabs = rtl::Trim(Report->GetParams().GetValues("pCodigoEstab"));
    // "0" selects every establishment, as the dialog and the main query have it.
    if (estabs == "0") estabs.clear();
    std::string sql =
        "select distinct E.CODIGOEMPRESA ,E.NOMEEMPRESA , A.CODIGOESTAB , A.APELIDOESTAB from EMPRESA E, ESTAB A  "
        "where E.CodigoEmpresa = A.CodigoEmpresa ";
    if (!empresas.empty()) sql += " and " + korm::FilterInterval({"E.CodigoEmpresa"}, empresas, {1}, false, 0);
    if (!estabs.empty()) sql += " and " + korm::FilterInterval({"A.CODIGOESTAB"}, estabs, {1}, false, 0);
    sql += " order by 1,2";
    curEmpresas = korm::ExecutarSQL(sql, {}, true, false, -1, "", nullptr, true);
    FEmpresa = std::make_unique<TMapEmpresa>();
    korm::FieldMapper::MapearFields(*FEmpresa, *curEmpresas);
}

// Value-list lines are read as "text=code", with the text before the first '=' and the code after
// it. Worked: "Compra=1" followed by "Outra compra=1" leaves code 1 as "Compra". The missing-code
// error ends the whole run, after any sections already printed.
std::string TVaelORRazaoBem::GetHistorico(int op) {
    if (!FDicValoresOper) {
        FDicValoresOper = std::make_unique<std::map<int, std::string>>();
        // Built on the first call of a run, from the Operacao field definition of whatever dataset
        // FItemRazao is bound to at that moment.
        const rtl::TStringList& linhas = korm::PegarDefinicao(*FItemRazao->Operacao).Valores;
        for (int i = 0; i < linhas.Count(); ++i) {
            const std::string& l = linhas[i];
            const std::size_t igual = l.find('=');
            const std::string texto = igual == std::string::npos ? l : l.substr(0, igual);
            const std::string codigo = igual == std::string::npos ? std::string() : l.substr(igual + 1);
            // The first line of a code wins.
            FDicValoresOper->emplace(rtl::StrToInt(codigo), texto);
        }
    }
    const auto it = FDicValoresOper->find(op);
    if (it == FDicValoresOper->end()) {
        // The dictionary's own not-found error, naming the code.
        rtl::TDictionary<int, std::string> vazio;
        return vazio.Items(op);
    }
    return it->second;
}

// Rows must arrive grouped by CodigoLocal, because a code that returns after another starts a new
// heading. Kinds 0 and 1 are skipped and do not update the previous code, so a group with only
// those kinds prints nothing. Kinds 2 and 4 print ledger lines, and every other kind prints an
// account line that leaves the balance alone. Worked, group 8: op 0 with 50 prints 50,00 and op 1
// with 10 prints 60,00. Next comes an account row. An origin-1 row then prints the opener; its op
// 4 with 70 prints 70,00 D, and op 13 with -10 prints 10,00 D.
void TVaelORRazaoBem::ListarValores(korm::TnClientDataSet& _ACds) {
    TMapRazao& r = *FItemRazao;
    int codigoAnterior = 0;
    double saldo = 0;
    bool marca = false;
    bool primeiro = true;
    for (_ACds.First(); !_ACds.Eof(); _ACds.Next()) {
        const int registro = r.TipoRegistro->AsInteger();
        if (registro == 0 || registro == 1) continue;
        if (primeiro || r.CodigoLocal->AsInteger() != codigoAnterior) {
            RepParam("RDescr", r.CodigoLocal->AsString() + " - " + r.DescrLocal->AsString());
            RepPrintSection(kSecaoGrupo);
            marca = false;
            saldo = 0;
            primeiro = false;
        }
        // The charge mark is set only once per group, so a later row of another origin still stays
        // in the charges block.
        if (!marca && r.Origem->AsInteger() == kOrigemEncargo) {
            marca = true;
            RepPrintSection(kSecaoEncargos);
            saldo = 0;
        }
        codigoAnterior = r.CodigoLocal->AsInteger();

        if (registro == 2 || registro == 4) {
            const int op = r.Operacao->AsInteger();
            const double valor = r.Valor->AsFloat();
            RepParam("RData", r.Data->AsString());
            RepParam("RHistorico", GetHistorico(op));
            RepParam("RFilial", FApelidoEstab);
            // Balance-setting operations show no amount, only the balance.
            RepParam("RValor", OperacaoSaldo(op) ? std::string() : FormatarValor(valor, op, r.Origem->AsInteger()));
            // Operations 0 and 13 replace the balance, the reducing ones subtract and all others
            // add.
            if (OperacaoSaldo(op))
                saldo = valor;
            else if (OperacaoRedutora(op))
                saldo -= valor;
            else
                saldo += valor;
            // Kind 1 is neither balance-setting nor reducing, so the balance gets " D" only when
            // it is below zero in cents.
            RepParam("RSaldo", FormatarValor(saldo, 1, 2));
            RepPrintSection(kSecaoLinha);
        } else {
            RepParam("RData", std::string());
            RepParam("RHistorico", r.ContaCtb->AsString() + " - " + r.DescrConta->AsString());
            RepParam("RFilial", std::string());
            RepParam("RValor", FormatarValor(r.Valor->AsFloat(), 1, 2));
            RepParam("RSaldo", std::string());
            RepPrintSection(kSecaoConta);
        }
    }
}

}  // namespace vael::VaelORRazaoBem

/*
 * Prints the asset ledgers. For each company, or each company and branch pair, it sets a data
 * module's parameters, runs its query and lists the rows grouped by code with a running balance.
 * ImprimirInterno reads the report parameters and picks the module by pTipo through ModuloDoTipo.
 * It then loads the company list with CarregarCurEmpresa and loops over it. When branches are not
 * printed separately, AgruparFilial first sums every branch's rows into CdsAgrup, and
 * ListarValores walks that instead of the module's dataset. With pRelacConta = 1, each line is
 * followed by its related ledger accounts, found through a range on the module's cdsRelacConta.
 */
#include "VaelORRazao.h"

#include "dataaccess/datamodule.h"
#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::VaelORRazao {

namespace {

constexpr int kSecaoTitulos = 8;    // column captions, printed by the header under it
constexpr int kSecaoGrupo = 9;      // group heading
constexpr int kSecaoLinha = 10;     // ledger line
constexpr int kSecaoEncargos = 12;  // opens the charges block of a group
constexpr int kSecaoRelacao = 13;   // related ledger account

// Rows of this origin are charges; ListarValores opens the charges block at the first of them in
// each group.
constexpr int kOrigemEncargo = 2;

// Types 4, 5 and 8 lower the running balance and types 2, 3 and 7 raise it. Any other type, such
// as 1 (prior balance) or the default "Saldo Atual", replaces the balance with its own value.
bool Redutor(int tipo) { return tipo == 4 || tipo == 5 || tipo == 8; }
bool Somador(int tipo) { return tipo == 2 || tipo == 3 || tipo == 7; }

// Type 2 selects the cost-centre module and type 3 the physical-location module; any other value
// falls back to the ledger-account module. parametroCodigo receives the name of the module
// parameter that takes the code filter.
std::unique_ptr<korm::TnDMPowerParam> ModuloDoTipo(int tipo, std::string& parametroCodigo) {
    const char* classe = "TVaelDPGerarRazaoContaCtb";
    parametroCodigo = "pContaCtb";
    if (tipo == 2) {
        classe = "TVaelDPGerarRazaoCentroCusto";
        parametroCodigo = "pCentroCusto";
    } else if (tipo == 3) {
        classe = "TVaelDPGerarRazaoLocalFisico";
        parametroCodigo = "pLocalFisico";
    }
    return korm::CriarDMNovo(classe, nullptr);
}

}  // namespace

std::string TVaelORRazao::GetHistorico(int _ATipo) {
    switch (_ATipo) {
    case 1: return "Saldo Anterior";
    case 2: return "Acrescimos no Período";
    case 3: return "Entradas por Transferência";
    case 4: return "Baixas no Período";
    case 5: return "Saidas por Trasferência";
    case 7: return "Encargos no Período";
    case 8: return "Baixa Encargos no Período";
    default: return "Saldo Atual";
    }
}

// A type-4 value of 30 prints "30,00 D". A type-1 value of -5 first formats as "-5,00"; the " D"
// is appended and the "-" removed, giving "5,00 D".
std::string TVaelORRazao::FormatarValor(double _AValor, int _ATipo) {
    // The sign is judged in cents: a balance that accumulates to a hair below zero is zero.
    const int sinal = rtl::MoneySign(_AValor);
    std::string texto = rtl::FormatFloat("#,##0.00", sinal == 0 ? 0.0 : _AValor);
    if (Redutor(_ATipo) || sinal < 0) texto = rtl::StringReplaceAll(texto + " D", "-", "");
    return texto;
}

std::string TVaelORRazao::Versao() { return "[versao: 1.1.33.1]"; }

void TVaelORRazao::DoParamChange(void*, korm::TnpqParamItem*) {}
void TVaelORRazao::DoParamEnter(void*, korm::TnpqParamItem*) {}
void TVaelORRazao::DoParamExit(void*, korm::TnpqParamItem*) {}

// The parameters are read once per run. The loop then reruns the same module for each row of
// curEmpresas, so the company and branch parameters must be set before each ExecutarConsulta.
void TVaelORRazao::ImprimirInterno() {
    if (Query == nullptr || Query->IsEmpty()) return;

    // Unreadable dates fall back to an empty TDateTime, so the order check below still runs on
    // them.
    FDataInicial = rtl::StrToDateDef(RepParam("pDataInicial"), rtl::TDateTime());
    FDataFinal = rtl::StrToDateDef(RepParam("pDataFinal"), rtl::TDateTime());
    FTipo = rtl::StrToIntDef(rtl::Trim(RepParam("pTipo")), 1);
    const std::string codigo = rtl::Trim(RepParam("pCodigo"));
    const std::string textoEstab = rtl::Trim(RepParam("pCodigoEstab"));
    FRelacConta = rtl::StrToIntDef(RepParam("pRelacConta"), 0) == 1;
    FImpRelCadaFilial = rtl::StrToIntDef(Report->GetParams().GetValues("pImpRelCadaFilial"), 0) == 1;
    if (FDataInicial > FDataFinal) throw rtl::Exception("A data inicial deve ser inferior a data final.");

    // Both pointers are cleared before being handed to the run scope, which releases them when the
    // run ends.
    curEmpresas = CdsAgrup = nullptr;
    korm::TRunScope execucao(*this);
    execucao.LiberarAoFim(curEmpresas);
    execucao.LiberarAoFim(CdsAgrup);
    std::string parametroCodigo;
    korm::TnDMPowerParam& modulo = execucao.Adotar(ModuloDoTipo(FTipo, parametroCodigo));

    korm::TArgsCabecalho cabecalho;
    cabecalho.Larguras = {14, 14};
    cabecalho.SecaoTitulos = kSecaoTitulos;
    cabecalho.TextoEstab = textoEstab;
    execucao.CriarCabecalho(cabecalho);

    modulo.Params().ParamByName("pDataInicial").SetAsDate(FDataInicial);
    modulo.Params().ParamByName("pDataFinal").SetAsDate(FDataFinal);
    modulo.Params().ParamByName(parametroCodigo).SetAsString(codigo);
    // Only the cost-centre and location modules receive pRelacConta; the ledger-account module is
    // never given it.
    if (FTipo == 2 || FTipo == 3) modulo.Params().ParamByName("pRelacConta").SetAsBoolean(FRelacConta);

    CarregarCurEmpresa();
    // The field indexes are taken once and used through Fields() on every row of the loop.
    ixCodigoEmpresa = curEmpresas->FieldByName("CODIGOEMPRESA").Index();
    if (FImpRelCadaFilial) {
        ixCodigoEstab = curEmpresas->FieldByName("CODIGOESTAB").Index();
        ixApelidoEstab = curEmpresas->FieldByName("APELIDOESTAB").Index();
    }

    korm::TnClientDataSet* razao = nullptr;
    korm::TnClientDataSet* relac = nullptr;
    const int total = curEmpresas->RecordCount();
    int linha = 0;
    for (curEmpresas->First(); !curEmpresas->Eof(); curEmpresas->Next()) {
        ++linha;
        if (FImpRelCadaFilial) {
            FCodigoEstab = curEmpresas->Fields(ixCodigoEstab).AsInteger();
            FApelidoEstab = curEmpresas->Fields(ixApelidoEstab).AsString();
        }
        FCodigoEmpresa = curEmpresas->Fields(ixCodigoEmpresa).AsInteger();
        // The header runs per company, before that company's rows are printed.
        FCabecalho->Executar(FCodigoEmpresa);
        modulo.Params().ParamByName("pCodigoEmpresa").SetAsInteger(FCodigoEmpresa);
        if (FImpRelCadaFilial)
            modulo.Params().ParamByName("pCodigoEstab").SetAsInteger(FCodigoEstab);
        else
            modulo.Params().ParamByName("pCodigoEstab").SetAsString("");
        modulo.ExecutarConsulta();
        // The module's dataset is fetched once, but its index is set again after each query run.
        if (razao == nullptr) razao = &modulo.Componente("nClientDataSet");
        razao->SetIndexFieldNames("Classificacao;Codigo;CodigoEstab;Origem;Tipo;Data");
        if (!FImpRelCadaFilial) AgruparFilial(*razao);
        if (FRelacConta) {
            if (relac == nullptr) relac = &modulo.Componente("cdsRelacConta");
            relac->SetIndexFieldNames("Codigo;Data;Tipo;Origem");
        }
        // Per-branch mode lists the module's rows directly; otherwise it lists the consolidated
        // CdsAgrup, rebuilt for this company.
        ListarValores(FImpRelCadaFilial ? *razao : *CdsAgrup, FRelacConta ? relac : nullptr);
        Report->CSLShowProgress(linha, total);
    }
}

// Without per-branch printing, the query yields distinct companies that have at least one
// establishment, with CODIGOESTAB fixed at 0. With per-branch printing, it yields one row per
// company and establishment. Empty filters select everything.
void TVaelORRazao::CarregarCurEmpresa() {
    const std::string empresas = rtl::Trim(Report->GetParams().GetValues("pCodigoEmpresa"));
    std::string sql;
    if (!FImpRelCadaFilial) {
        sql =
            "select distinct E.CODIGOEMPRESA ,E.NOMEEMPRESA ,CAST (0 as integer) CODIGOESTAB from EMPRESA E, "
            "ESTAB A  where E.CodigoEmpresa = A.CodigoEmpresa ";
        if (!empresas.empty()) sql += " and " + korm::FilterInterval({"E.CodigoEmpresa"}, empresas, {1}, false, 0);
        sql += " order by E.CODIGOEMPRESA";
    } else {
        std::string estabs = rtl::Trim(Report->GetParams().GetValues("pCodigoEstab"));
        // "0" selects every establishment, as the dialog and the main query have it.
        if (estabs == "0") estabs.clear();
        // "where 0 = 0" lets each optional interval filter be appended after it.
        sql =
            "select E.CODIGOEMPRESA , E.NOMEEMPRESA , F.CODIGOESTAB , F.APELIDOESTAB , CAST (0 as integer) LIVRO , "
            "CAST (0 as integer) FOLHA , CAST (-2 as integer) INDICE from EMPRESA E join ESTAB F on "
            "E.CODIGOEMPRESA = F.CODIGOEMPRESA where 0 = 0 ";
        if (!empresas.empty()) sql += korm::FilterInterval({"E.CODIGOEMPRESA"}, empresas, {1}, true, 1);
        if (!estabs.empty()) sql += korm::FilterInterval({"F.CODIGOESTAB"}, estabs, {1}, true, 1);
        sql += " order by E.CODIGOEMPRESA, F.CODIGOESTAB";
    }
    curEmpresas = korm::ExecutarSQL(sql, {}, true, false, -1, "", nullptr, true);
}

// Rows sharing classification, code, origin, type and date must be adjacent, which the temporary
// index below guarantees because CodigoEstab is not part of it. Description and classification are
// taken from the last row of each run. The caller's index is restored at the end.
void TVaelORRazao::AgruparFilial(korm::TnClientDataSet& _ACds) {
    korm::DestruirSQL(CdsAgrup);
    CdsAgrup = new korm::TnClientDataSet();
    auto& defs = CdsAgrup->FieldDefs();
    defs.Add("Codigo", korm::TFieldType::ftInteger);
    defs.Add("Descricao", korm::TFieldType::ftString, 30);
    defs.Add("Classificacao", korm::TFieldType::ftString, 15);
    defs.Add("Data", korm::TFieldType::ftDate);
    defs.Add("Origem", korm::TFieldType::ftInteger);
    defs.Add("Tipo", korm::TFieldType::ftInteger);
    defs.Add("Valor", korm::TFieldType::ftFloat);
    CdsAgrup->SetIndexFieldNames("Codigo");
    CdsAgrup->CreateDataSet();

    const std::string indiceAnterior = _ACds.IndexFieldNames();
    _ACds.SetIndexFieldNames("Classificacao;Codigo;ORIGEM;TIPO;DATA");
    korm::TField& fClassif = _ACds.FieldByName("Classificacao");
    korm::TField& fCodigo = _ACds.FieldByName("Codigo");
    korm::TField& fDescricao = _ACds.FieldByName("Descricao");
    korm::TField& fOrigem = _ACds.FieldByName("Origem");
    korm::TField& fTipo = _ACds.FieldByName("Tipo");
    korm::TField& fData = _ACds.FieldByName("Data");
    korm::TField& fValor = _ACds.FieldByName("Valor");

    // The key's fields are compared one by one: joined into one text, code 1 with origin 12
    // would read as code 11 with origin 2.
    struct TChave {
        std::string classificacao;
        int codigo, origem, tipo;
        double data;
        bool operator==(const TChave&) const = default;
    };
    auto Chave = [&] {
        return TChave{fClassif.AsString(), fCodigo.AsInteger(), fOrigem.AsInteger(), fTipo.AsInteger(),
                      fData.IsNull() ? 0.0 : fData.AsDateTime().serial};
    };

    _ACds.First();
    while (!_ACds.Eof()) {
        const TChave chave = Chave();
        double soma = 0;
        std::string descricao, classificacao;
        int codigo = 0, origem = 0, tipo = 0;
        rtl::TDateTime data;
        bool temData = false;
        do {
            soma += fValor.AsFloat();
            codigo = fCodigo.AsInteger();
            descricao = fDescricao.AsString();
            classificacao = fClassif.AsString();
            origem = fOrigem.AsInteger();
            tipo = fTipo.AsInteger();
            // A null or zero-serial date leaves Data null in the consolidated row.
            temData = !fData.IsNull() && fData.AsDateTime().serial != 0;
            data = fData.AsDateTime();
            _ACds.Next();
        } while (!_ACds.Eof() && Chave() == chave);
        CdsAgrup->Append();
        CdsAgrup->FieldByName("Codigo").SetAsInteger(codigo);
        // The consolidated work dataset holds the description and the classification cut to
        // its field widths.
        CdsAgrup->FieldByName("Descricao").SetAsString(rtl::Utf8Copy(descricao, 0, 30));
        CdsAgrup->FieldByName("Classificacao").SetAsString(rtl::Utf8Copy(classificacao, 0, 15));
        if (temData) CdsAgrup->FieldByName("Data").SetAsDateTime(data);
        CdsAgrup->FieldByName("Origem").SetAsInteger(origem);
        CdsAgrup->FieldByName("Tipo").SetAsInteger(tipo);
        CdsAgrup->FieldByName("Valor").SetAsFloat(soma);
        CdsAgrup->Post();
    }
    CdsAgrup->SetIndexFieldNames("Classificacao;Codigo;Origem;Tipo;Data");
    CdsAgrup->First();
    _ACds.SetIndexFieldNames(indiceAnterior);
    _ACds.First();
}

// A change of CODIGO prints a group heading and zeroes the balance, so the input must be ordered
// with each code's rows together. The charges heading prints once per group and restarts the
// balance. Example: type 1 with 100 gives a balance of 100, type 2 with 50 gives 150, and type 4
// with 30 gives 120 and shows RValor "30,00 D".
void TVaelORRazao::ListarValores(korm::TnClientDataSet& _ACDS, korm::TnClientDataSet* _ACDSRelac) {
    korm::TField& fCodigo = _ACDS.FieldByName("CODIGO");
    korm::TField& fClassif = _ACDS.FieldByName("CLASSIFICACAO");
    korm::TField& fDescricao = _ACDS.FieldByName("DESCRICAO");
    korm::TField& fOrigem = _ACDS.FieldByName("ORIGEM");
    korm::TField& fTipo = _ACDS.FieldByName("TIPO");
    korm::TField& fData = _ACDS.FieldByName("DATA");
    korm::TField& fValor = _ACDS.FieldByName("VALOR");

    double codigoAnterior = 0;
    double saldo = 0;
    bool marca = false;
    for (_ACDS.First(); !_ACDS.Eof(); _ACDS.Next()) {
        if (fCodigo.AsFloat() != codigoAnterior) {
            RepParam("RDescr", fCodigo.AsString() + " - " + fClassif.AsString() + "  " + fDescricao.AsString());
            RepPrintSection(kSecaoGrupo);
            marca = false;
            saldo = 0;
        }
        if (!marca && fOrigem.AsInteger() == kOrigemEncargo) {
            marca = true;
            RepPrintSection(kSecaoEncargos);
            saldo = 0;
        }
        codigoAnterior = fCodigo.AsFloat();

        const int tipo = fTipo.AsInteger();
        const double valor = fValor.AsFloat();
        RepParam("RData", fData.AsStringView());
        RepParam("RHistorico", GetHistorico(tipo));
        RepParam("RFilial", FImpRelCadaFilial ? FApelidoEstab : std::string());
        // Types that replace the balance show no value of their own, only the balance.
        RepParam("RValor", Redutor(tipo) || Somador(tipo) ? FormatarValor(valor, tipo) : std::string());
        if (Redutor(tipo))
            saldo -= valor;
        else if (Somador(tipo))
            saldo += valor;
        else
            saldo = valor;
        RepParam("RSaldo", FormatarValor(saldo, 1));
        RepPrintSection(kSecaoLinha);

        if (_ACDSRelac != nullptr) {
            // The key follows the index order "Codigo;Data;Tipo;Origem" set on cdsRelacConta in
            // ImprimirInterno; SetRange matches the key values against that index in order.
            const rtl::VariantArray chave{fCodigo.AsVariant(), fData.AsVariant(), fTipo.AsVariant(),
                                          fOrigem.AsVariant()};
            _ACDSRelac->SetRange(chave, chave);
            korm::TField& rConta = _ACDSRelac->FieldByName("Conta");
            korm::TField& rDescricao = _ACDSRelac->FieldByName("Descricao");
            korm::TField& rValor = _ACDSRelac->FieldByName("Valor");
            for (_ACDSRelac->First(); !_ACDSRelac->Eof(); _ACDSRelac->Next()) {
                RepParam("RHistorico", rConta.AsString() + "  -  " + rDescricao.AsString());
                // Related values take the line's type, so a reducing line's accounts are printed
                // with " D" as well.
                RepParam("RValor", FormatarValor(rValor.AsFloat(), tipo));
                RepPrintSection(kSecaoRelacao);
            }
        }
    }
}

}  // namespace vael::VaelORRazao

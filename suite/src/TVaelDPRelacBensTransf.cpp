#include "suite/TVaelDPRelacBensTransf.h"

#include <map>
#include <set>
#include <vector>

#include "Consulta.h"
#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/strings.h"

namespace vael::suite {

namespace {

using rtl::TDateTime;

using detail::TConsulta;

// The code column of the kind in the origin (O) and destination (N) allocations.
const char* Coluna(TAlocacaoBem a) {
    switch (a) {
    case TAlocacaoBem::CentroCusto: return "CODIGOCENTROCUSTO";
    case TAlocacaoBem::LocalFisico: return "CODIGOLOCALFISICO";
    default: return "CONTACTB";
    }
}


// One destination of a transfer.
struct TRegistro {
    int bem, origem, destino, estab;
    std::string apelido;
    TDateTime data;
    double qtde, valor;
};

// Returns the SELECT of the period's transfers of the kind: one row per destination allocation
// (the origin allocation's PATTRANSFBEMCONTACONTABIL row joined to the allocations that name it as
// their CODIGOORIGEM) that moves the item to another establishment or another code of the kind,
// within the origin filters; by item, date, origin and destination.
std::string SqlTransferencias(const std::string& col, const std::string& estab, const std::string& local) {
    std::string sql = "select O.CODIGOBEM, T.DATATRANSF, O." + col + " as CTAORIGEM, N." + col +
                      " as CTADESTINO, N.CODIGOESTAB as CODIGOESTABDESTINO, E.APELIDOESTAB as APELIDOESTABDESTINO,"
                      " N.QUANTIDADE as QTDETRANSF, coalesce(N.VALOR, B.VALOR) as VALTRANSF"
                      " from PATTRANSFBEMCONTACONTABIL T"
                      " join PATBEMCONTACONTABIL O on O.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL"
                      " join PATBEMCONTACONTABIL N on N.CODIGOORIGEM = O.CODIGOBEMCONTACONTABIL"
                      " join PATBEM B on B.CODIGOBEM = O.CODIGOBEM"
                      " left join ESTAB E on E.CODIGOEMPRESA = N.CODIGOEMPRESA and E.CODIGOESTAB = N.CODIGOESTAB"
                      " where O.CODIGOEMPRESA = :e and T.DATATRANSF >= :i and T.DATATRANSF <= :f"
                      " and (N.CODIGOESTAB <> O.CODIGOESTAB or coalesce(N." +
                      col + ", 0) <> coalesce(O." + col + ", 0))";
    if (rtl::StrToIntDef(estab, -1) != 0) sql += korm::FilterInterval({"O.CODIGOESTAB"}, estab, {1}, true);
    sql += korm::FilterInterval({"O." + col}, local, {1}, true);
    return sql + " order by O.CODIGOBEM, T.DATATRANSF, O.CODIGOBEMCONTACONTABIL, N.CODIGOBEMCONTACONTABIL";
}

// Returns the records of each item's first transfer of the period: every destination of every
// origin allocation moved on the item's first transfer date (a transfer that split the item over
// two branches gives two records); later transfers of the item in the period are not listed.
std::vector<TRegistro> PrimeirasTransferencias(korm::TConnection* c, const std::string& sql, int empresa,
                                               TDateTime inicio, TDateTime fim) {
    std::vector<TRegistro> regs;
    TConsulta q(sql, {empresa, inicio, fim}, c);
    const int bem = 0, data = 1, origem = 2, destino = 3, estab = 4, apelido = 5, qtde = 6, valor = 7;
    for (q->First(); !q->Eof(); q->Next()) {
        const int b = q->Fields(bem).AsInteger();
        const TDateTime d = q->Fields(data).AsDateTime();
        if (!regs.empty() && regs.back().bem == b && regs.back().data != d) continue;  // a later transfer
        regs.push_back({b, q->Fields(origem).AsInteger(), q->Fields(destino).AsInteger(), q->Fields(estab).AsInteger(),
                        q->Fields(apelido).AsString(), d, q->Fields(qtde).AsFloat(), q->Fields(valor).AsFloat()});
    }
    return regs;
}

// Returns nothing; fills `registros_` (nClientDataSetReg): the sums record CODIGOBEM -1, then one
// record per destination in the order given.
void EscreverRegistros(korm::TnClientDataSet& registros_, const std::vector<TRegistro>& regs) {
    using FT = korm::TFieldType;
    auto& rd = registros_.FieldDefs();
    rd.Clear();
    for (const auto& [n, t] : std::vector<std::pair<const char*, FT>>{{"CODIGOBEM", FT::ftInteger},
                                                                      {"CTAORIGEM", FT::ftInteger},
                                                                      {"CTADESTINO", FT::ftInteger},
                                                                      {"CODIGOESTABDESTINO", FT::ftInteger},
                                                                      {"APELIDOESTABDESTINO", FT::ftString},
                                                                      {"DATATRANSF", FT::ftDate},
                                                                      {"QTDETRANSF", FT::ftFloat},
                                                                      {"VALTRANSF", FT::ftFloat},
                                                                      {"TIPOREGISTRO", FT::ftInteger}})
        rd.Add(n, t);
    registros_.CreateDataSet();
    korm::TField &bem = registros_.FieldByName("CODIGOBEM"), &origem = registros_.FieldByName("CTAORIGEM"),
                 &destino = registros_.FieldByName("CTADESTINO"), &estab = registros_.FieldByName("CODIGOESTABDESTINO"),
                 &apelido = registros_.FieldByName("APELIDOESTABDESTINO"), &data = registros_.FieldByName("DATATRANSF"),
                 &qtde = registros_.FieldByName("QTDETRANSF"), &valor = registros_.FieldByName("VALTRANSF"),
                 &tipo = registros_.FieldByName("TIPOREGISTRO");
    double somaQtde = 0, somaValor = 0;
    for (const TRegistro& r : regs) {
        somaQtde += r.qtde;
        somaValor += r.valor;
    }
    // The company's sums first: CODIGOBEM -1 sorts before every item.
    registros_.Append();
    bem.SetAsInteger(-1);
    qtde.SetAsFloat(somaQtde);
    valor.SetAsFloat(somaValor);
    tipo.SetAsInteger(2);
    registros_.Post();
    for (const TRegistro& r : regs) {
        registros_.Append();
        bem.SetAsInteger(r.bem);
        origem.SetAsInteger(r.origem);
        destino.SetAsInteger(r.destino);
        estab.SetAsInteger(r.estab);
        apelido.SetAsString(r.apelido);
        data.SetAsDateTime(r.data);
        qtde.SetAsFloat(r.qtde);
        valor.SetAsFloat(r.valor);
        tipo.SetAsInteger(1);
        registros_.Post();
    }
}

// Returns nothing; fills `itens_` (nClientDataSet): the listed items by CODIGOBEM, one row per
// purchase document (one row without a document).
void EscreverItens(korm::TnClientDataSet& itens_, korm::TConnection* c, int empresa, const std::vector<int>& bens) {
    using FT = korm::TFieldType;
    auto& id = itens_.FieldDefs();
    id.Clear();
    const char* nomes[] = {"CODIGOBEM",    "NUMEROBEM",     "ADICAO",         "DESCRICAO",  "DATAAQUISICAO",
                           "VALAQUISICAO", "DATAGARANTIA",  "NUMEROCHAPEIRA", "NUMERONF",   "ESPECIENF",
                           "SERIE",        "DATADOCUMENTO", "CODIGOPESSOA",   "NOMEPESSOA", "INSCRFEDERAL"};
    const FT tipos[] = {FT::ftInteger, FT::ftInteger, FT::ftInteger, FT::ftString, FT::ftDate,
                        FT::ftFloat,   FT::ftDate,    FT::ftString,  FT::ftInteger, FT::ftString,
                        FT::ftString,  FT::ftDate,    FT::ftInteger, FT::ftString, FT::ftString};
    for (int i = 0; i < 15; ++i) id.Add(nomes[i], tipos[i]);
    itens_.CreateDataSet();
    if (bens.empty()) return;
    // The listed items with their purchase documents (an item without one still gives a row).
    TConsulta q(
        "select B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO, B.DATAAQUISICAO, B.VALOR, B.DATAGARANTIA,"
        " B.NUMEROCHAPEIRA, L.NUMERONF, L.ESPECIENF, L.SERIENF, L.DATALCTO, L.CODIGOPESSOA, S.NOMEPESSOA,"
        " S.INSCRFEDERAL from PATBEM B"
        " left join PATBEMDOCUMENTOFISCAL P on P.CODIGOBEM = B.CODIGOBEM and P.TIPODOCUMENTO = 0"
        " left join LCTODOCUMENTOFISCAL L on L.CODIGODOCUMENTOFISCAL = P.CODIGODOCUMENTOFISCAL"
        " left join PESSOA S on S.CODIGOPESSOA = L.CODIGOPESSOA"
        " where B.CODIGOEMPRESA = :e order by B.CODIGOBEM, L.DATALCTO, L.CODIGODOCUMENTOFISCAL",
        {empresa}, c);
    const std::set<int> listados(bens.begin(), bens.end());
    std::vector<korm::TField*> destino;
    for (const char* n : nomes) destino.push_back(&itens_.FieldByName(n));
    for (q->First(); !q->Eof(); q->Next()) {
        if (!listados.count(q->Fields(0).AsInteger())) continue;
        itens_.Append();
        for (int i = 0; i < 15; ++i) {
            const korm::TField& f = q->Fields(i);
            korm::TField& t = *destino[i];
            if (f.IsNull()) {
                // No document: zero codes and empty texts, dates left empty.
                if (i == 8 || i == 12) t.SetAsInteger(0);
                if (i == 9 || i == 10 || i == 13 || i == 14) t.SetAsString("");
                continue;
            }
            t.SetAsVariant(f.AsVariant());
        }
        itens_.Post();
    }
}

}  // namespace

TVaelDPRelacBensTransf::TVaelDPRelacBensTransf(TAlocacaoBem alocacao)
    : alocacao_(alocacao), itens_(AddComponent("nClientDataSet")), registros_(AddComponent("nClientDataSetReg")) {
    for (const char* n : {"pCodigoEmpresa", "pCodigoEstab", "pDataInicial", "pDataFinal", "pCodigoLocal"})
        Params().Add(n);
}

void TVaelDPRelacBensTransf::ExecutarConsulta() {
    const int empresa = static_cast<int>(Params().ParamByName("pCodigoEmpresa").GetAsInteger());
    const std::string estab = rtl::Trim(Params().ParamByName("pCodigoEstab").GetAsString());
    const TDateTime inicio = Params().ParamByName("pDataInicial").GetAsDate();
    const TDateTime fim = Params().ParamByName("pDataFinal").GetAsDate();
    const std::string local = rtl::Trim(Params().ParamByName("pCodigoLocal").GetAsString());

    const std::string sql = SqlTransferencias(Coluna(alocacao_), estab, local);  // refuses a bad interval first
    const std::vector<TRegistro> regs = PrimeirasTransferencias(Connection(), sql, empresa, inicio, fim);
    EscreverRegistros(registros_, regs);
    std::vector<int> bens;
    for (const TRegistro& r : regs)
        if (bens.empty() || bens.back() != r.bem) bens.push_back(r.bem);
    EscreverItens(itens_, Connection(), empresa, bens);
    itens_.First();
    registros_.First();
}

void RegistrarTVaelDPRelacBensTransfContaContabil() {
    korm::RegisterDataModule("TVaelDPRelacBensTransfContaContabil",
                             [] { return std::make_unique<TVaelDPRelacBensTransf>(TAlocacaoBem::ContaContabil); });
}

void RegistrarTVaelDPRelacBensTransfCentroCusto() {
    korm::RegisterDataModule("TVaelDPRelacBensTransfCentroCusto",
                             [] { return std::make_unique<TVaelDPRelacBensTransf>(TAlocacaoBem::CentroCusto); });
}

void RegistrarTVaelDPRelacBensTransfLocalFisico() {
    korm::RegisterDataModule("TVaelDPRelacBensTransfLocalFisico",
                             [] { return std::make_unique<TVaelDPRelacBensTransf>(TAlocacaoBem::LocalFisico); });
}

}  // namespace vael::suite

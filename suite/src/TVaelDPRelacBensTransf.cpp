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
    const std::string col = Coluna(alocacao_);

    // A transfer of the period: the origin allocation's record in PATTRANSFBEMCONTACONTABIL and
    // the destination allocation that names it as its origin; listed by this kind when it moves
    // the item to another establishment or another code of the kind.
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
    sql += " order by O.CODIGOBEM, T.DATATRANSF, N.CODIGOBEMCONTACONTABIL";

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
    std::vector<int> bens;
    double qtde = 0, valor = 0;
    {
        TConsulta q(sql, {empresa, inicio, fim}, Connection());
        std::set<int> vistos;
        struct TReg {
            int bem, origem, destino, estab;
            std::string apelido;
            TDateTime data;
            double qtde, valor;
        };
        std::vector<TReg> regs;
        for (q->First(); !q->Eof(); q->Next()) {
            const int bem = q->FieldByName("CODIGOBEM").AsInteger();
            if (!vistos.insert(bem).second) continue;  // one record per item: its first transfer
            regs.push_back({bem, q->FieldByName("CTAORIGEM").AsInteger(), q->FieldByName("CTADESTINO").AsInteger(),
                            q->FieldByName("CODIGOESTABDESTINO").AsInteger(),
                            q->FieldByName("APELIDOESTABDESTINO").AsString(), q->FieldByName("DATATRANSF").AsDateTime(),
                            q->FieldByName("QTDETRANSF").AsFloat(), q->FieldByName("VALTRANSF").AsFloat()});
            qtde += regs.back().qtde;
            valor += regs.back().valor;
            bens.push_back(bem);
        }
        // The company's sums first: CODIGOBEM -1 sorts before every item.
        registros_.Append();
        registros_.FieldByName("CODIGOBEM").SetAsInteger(-1);
        registros_.FieldByName("QTDETRANSF").SetAsFloat(qtde);
        registros_.FieldByName("VALTRANSF").SetAsFloat(valor);
        registros_.FieldByName("TIPOREGISTRO").SetAsInteger(2);
        registros_.Post();
        for (const auto& r : regs) {
            registros_.Append();
            registros_.FieldByName("CODIGOBEM").SetAsInteger(r.bem);
            registros_.FieldByName("CTAORIGEM").SetAsInteger(r.origem);
            registros_.FieldByName("CTADESTINO").SetAsInteger(r.destino);
            registros_.FieldByName("CODIGOESTABDESTINO").SetAsInteger(r.estab);
            registros_.FieldByName("APELIDOESTABDESTINO").SetAsString(r.apelido);
            registros_.FieldByName("DATATRANSF").SetAsDateTime(r.data);
            registros_.FieldByName("QTDETRANSF").SetAsFloat(r.qtde);
            registros_.FieldByName("VALTRANSF").SetAsFloat(r.valor);
            registros_.FieldByName("TIPOREGISTRO").SetAsInteger(1);
            registros_.Post();
        }
    }

    auto& id = itens_.FieldDefs();
    id.Clear();
    for (const auto& [n, t] : std::vector<std::pair<const char*, FT>>{{"CODIGOBEM", FT::ftInteger},
                                                                      {"NUMEROBEM", FT::ftInteger},
                                                                      {"ADICAO", FT::ftInteger},
                                                                      {"DESCRICAO", FT::ftString},
                                                                      {"DATAAQUISICAO", FT::ftDate},
                                                                      {"VALAQUISICAO", FT::ftFloat},
                                                                      {"DATAGARANTIA", FT::ftDate},
                                                                      {"NUMEROCHAPEIRA", FT::ftString},
                                                                      {"NUMERONF", FT::ftInteger},
                                                                      {"ESPECIENF", FT::ftString},
                                                                      {"SERIE", FT::ftString},
                                                                      {"DATADOCUMENTO", FT::ftDate},
                                                                      {"CODIGOPESSOA", FT::ftInteger},
                                                                      {"NOMEPESSOA", FT::ftString},
                                                                      {"INSCRFEDERAL", FT::ftString}})
        id.Add(n, t);
    itens_.CreateDataSet();
    if (!bens.empty()) {
        // The listed items with their purchase documents (an item without one still gives a row).
        TConsulta q(
            "select B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO, B.DATAAQUISICAO, B.VALOR, B.DATAGARANTIA,"
            " B.NUMEROCHAPEIRA, L.NUMERONF, L.ESPECIENF, L.SERIENF, L.DATALCTO, L.CODIGOPESSOA, S.NOMEPESSOA,"
            " S.INSCRFEDERAL from PATBEM B"
            " left join PATBEMDOCUMENTOFISCAL P on P.CODIGOBEM = B.CODIGOBEM and P.TIPODOCUMENTO = 0"
            " left join LCTODOCUMENTOFISCAL L on L.CODIGODOCUMENTOFISCAL = P.CODIGODOCUMENTOFISCAL"
            " left join PESSOA S on S.CODIGOPESSOA = L.CODIGOPESSOA"
            " where B.CODIGOEMPRESA = :e order by B.CODIGOBEM, L.DATALCTO, L.CODIGODOCUMENTOFISCAL",
            {empresa}, Connection());
        const std::set<int> listados(bens.begin(), bens.end());
        for (q->First(); !q->Eof(); q->Next()) {
            if (!listados.count(q->Fields(0).AsInteger())) continue;
            itens_.Append();
            const char* nomes[] = {"CODIGOBEM",    "NUMEROBEM",     "ADICAO",         "DESCRICAO",  "DATAAQUISICAO",
                                   "VALAQUISICAO", "DATAGARANTIA",  "NUMEROCHAPEIRA", "NUMERONF",   "ESPECIENF",
                                   "SERIE",        "DATADOCUMENTO", "CODIGOPESSOA",   "NOMEPESSOA", "INSCRFEDERAL"};
            for (int i = 0; i < 15; ++i) {
                const korm::TField& f = q->Fields(i);
                korm::TField& t = itens_.FieldByName(nomes[i]);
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

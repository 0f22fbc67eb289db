#include "suite/TVaelDPConsultaAglutinacao.h"

#include <map>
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

struct TAlocacao {
    int bem, estab, conta;
    TDateTime inicio, fim;
    bool aberta;
};

struct TDocumento {
    bool tem = false;
    int numero = 0, pessoa = 0;
    std::string especie, serie, nome, inscricao;
    TDateTime data{};
};

// A date set typed, or as a dd/mm/yyyy text (strict: anything else raises the conversion error).
TDateTime Data(const korm::TnDMParam& p) { return p.GetAsDate(); }

void Definir(korm::TnClientDataSet& ds, const std::vector<std::pair<const char*, korm::TFieldType>>& colunas) {
    ds.FieldDefs().Clear();
    for (const auto& [n, t] : colunas) ds.FieldDefs().Add(n, t);
    ds.CreateDataSet();
}

}  // namespace

TVaelDPConsultaAglutinacao::TVaelDPConsultaAglutinacao()
    : bens_(AddComponent("cdsBemAglutinado")), itens_(AddComponent("cdsItensBemAglutinado")) {
    for (const char* n : {"pDataInicial", "pDataFinal", "pCodigoEmpresa", "pCodigoEstab", "pContaCtb"}) Params().Add(n);
}

void TVaelDPConsultaAglutinacao::ExecutarConsulta() {
    const TDateTime inicio = Data(Params().ParamByName("pDataInicial"));
    const TDateTime fim = Data(Params().ParamByName("pDataFinal"));
    const int empresa = static_cast<int>(Params().ParamByName("pCodigoEmpresa").GetAsInteger());
    const std::string estab = rtl::Trim(Params().ParamByName("pCodigoEstab").GetAsString());
    const std::string contas = rtl::Trim(Params().ParamByName("pContaCtb").GetAsString());
    // Refused before anything is read when they are no intervals.
    const std::string filtroEstab =
        rtl::StrToIntDef(estab, -1) == 0 ? std::string() : korm::FilterInterval({"CODIGOESTAB"}, estab, {1}, true);
    const std::string filtroConta = korm::FilterInterval({"CONTACTB"}, contas, {1}, true);

    // Allocations of the company, to find the one live on an agglutination date; those that the
    // filters leave out are simply not found.
    std::vector<TAlocacao> alocacoes;
    {
        TConsulta q(
            "select CODIGOBEM, CODIGOESTAB, CONTACTB, DATAINICIAL, DATAFINAL from PATBEMCONTACONTABIL"
            " where CODIGOEMPRESA = :e" +
                filtroEstab + filtroConta + " order by CODIGOBEM, DATAINICIAL, CODIGOBEMCONTACONTABIL",
            {empresa}, Connection());
        for (q->First(); !q->Eof(); q->Next()) {
            const bool aberta = q->Fields(4).IsNull();
            alocacoes.push_back({q->Fields(0).AsInteger(), q->Fields(1).AsInteger(), q->Fields(2).AsInteger(),
                                 q->Fields(3).AsDateTime(), aberta ? TDateTime{} : q->Fields(4).AsDateTime(), aberta});
        }
    }
    // The latest allocation of the item that is live on the date.
    auto alocacaoEm = [&](int bem, TDateTime data) -> const TAlocacao* {
        const TAlocacao* achada = nullptr;
        for (const auto& a : alocacoes)
            if (a.bem == bem && a.inicio <= data && (a.aberta || a.fim >= data)) achada = &a;
        return achada;
    };
    std::map<int, std::string> classif;
    {
        TConsulta q("select CONTACTB, CLASSIFCONTA from PLANOESPEC where CODIGOEMPRESA = :e", {empresa}, Connection());
        for (q->First(); !q->Eof(); q->Next()) classif[q->Fields(0).AsInteger()] = q->Fields(1).AsString();
    }
    std::map<int, TDocumento> documento;  // the first purchase document of each item
    {
        TConsulta q(
            "select P.CODIGOBEM, L.NUMERONF, L.ESPECIENF, L.SERIENF, L.DATALCTO, L.CODIGOPESSOA, S.NOMEPESSOA,"
            " S.INSCRFEDERAL from PATBEMDOCUMENTOFISCAL P"
            " join LCTODOCUMENTOFISCAL L on L.CODIGODOCUMENTOFISCAL = P.CODIGODOCUMENTOFISCAL"
            " join PATBEM B on B.CODIGOBEM = P.CODIGOBEM left join PESSOA S on S.CODIGOPESSOA = L.CODIGOPESSOA"
            " where B.CODIGOEMPRESA = :e and P.TIPODOCUMENTO = 0"
            " order by P.CODIGOBEM, L.DATALCTO, L.CODIGODOCUMENTOFISCAL",
            {empresa}, Connection());
        for (q->First(); !q->Eof(); q->Next()) {
            TDocumento& d = documento[q->Fields(0).AsInteger()];
            if (d.tem) continue;
            d = {true,
                 q->Fields(1).AsInteger(),
                 q->Fields(5).AsInteger(),
                 q->Fields(2).AsString(),
                 q->Fields(3).AsString(),
                 q->Fields(6).AsString(),
                 q->Fields(7).AsString(),
                 q->Fields(4).AsDateTime()};
        }
    }
    using FT = korm::TFieldType;
    const std::vector<std::pair<const char*, FT>> doc = {
        {"DATAGARANTIA", FT::ftDate}, {"NUMEROCHAPEIRA", FT::ftString}, {"ESPECIENF", FT::ftString},
        {"SERIE", FT::ftString},      {"DATALCTO", FT::ftDate},         {"CODIGOPESSOA", FT::ftInteger},
        {"NOMEPESSOA", FT::ftString}, {"INSCRFEDERAL", FT::ftString},   {"NUMERONF", FT::ftInteger}};
    std::vector<std::pair<const char*, FT>> colBens = {{"CODIGOESTAB", FT::ftInteger}, {"CODIGOBEM", FT::ftInteger},
                                                       {"NUMEROBEM", FT::ftInteger},   {"CLASSIFCONTA", FT::ftString},
                                                       {"DESCRISAO", FT::ftString},    {"DATAAQUISICAO", FT::ftDate},
                                                       {"CONTACTB", FT::ftInteger},    {"QUANTIDADE", FT::ftInteger},
                                                       {"VALOR", FT::ftFloat},         {"DATAAGLUTINACAO", FT::ftDate}};
    std::vector<std::pair<const char*, FT>> colItens = {
        {"CODIGOBEM", FT::ftInteger},  {"DESCRISAO", FT::ftString},    {"DATAAGLUTINACAO", FT::ftDate},
        {"QUANTIDADE", FT::ftInteger}, {"VALOR", FT::ftFloat},         {"CODIGOBEMAGLUTINADO", FT::ftInteger},
        {"CONTACTB", FT::ftInteger},   {"CLASSIFCONTA", FT::ftString}, {"CODIGOESTAB", FT::ftInteger}};
    colBens.insert(colBens.end(), doc.begin(), doc.end());
    colItens.insert(colItens.end(), doc.begin(), doc.end());
    Definir(bens_, colBens);
    Definir(itens_, colItens);

    auto documentar = [&](korm::TnClientDataSet& ds, int bem, bool temGarantia, TDateTime garantia,
                          const std::string& chapa) {
        if (temGarantia) ds.FieldByName("DATAGARANTIA").SetAsDateTime(garantia);
        ds.FieldByName("NUMEROCHAPEIRA").SetAsString(chapa);
        const TDocumento d = documento.count(bem) ? documento[bem] : TDocumento{};
        ds.FieldByName("NUMERONF").SetAsInteger(d.numero);
        ds.FieldByName("ESPECIENF").SetAsString(d.especie);
        ds.FieldByName("SERIE").SetAsString(d.serie);
        if (d.tem) ds.FieldByName("DATALCTO").SetAsDateTime(d.data);
        ds.FieldByName("CODIGOPESSOA").SetAsInteger(d.pessoa);
        ds.FieldByName("NOMEPESSOA").SetAsString(d.nome);
        ds.FieldByName("INSCRFEDERAL").SetAsString(d.inscricao);
    };

    // Components agglutinated in the period, grouped by the item they formed.
    TConsulta comp(
        "select A.CODIGOBEM, A.CODIGOBEMAGLUTINADO, A.DATAAGLUTINACAO, A.QUANTIDADE, A.VALOR, B.DESCRISAO,"
        " B.DATAGARANTIA, B.NUMEROCHAPEIRA from PATBEMAGLUTINACAO A join PATBEM B on B.CODIGOBEM = A.CODIGOBEM"
        " where B.CODIGOEMPRESA = :e and A.DATAAGLUTINACAO >= :i and A.DATAAGLUTINACAO <= :f"
        " order by A.CODIGOBEMAGLUTINADO, A.CODIGOBEM",
        {empresa, inicio, fim}, Connection());
    std::map<int, TDateTime> aglutinados;  // agglutinated item -> its agglutination date
    for (comp->First(); !comp->Eof(); comp->Next()) {
        const int novo = comp->FieldByName("CODIGOBEMAGLUTINADO").AsInteger();
        const TDateTime data = comp->FieldByName("DATAAGLUTINACAO").AsDateTime();
        const int bem = comp->FieldByName("CODIGOBEM").AsInteger();
        const TAlocacao* a = alocacaoEm(bem, data);
        aglutinados.emplace(novo, data);
        itens_.Append();
        itens_.FieldByName("CODIGOBEM").SetAsInteger(bem);
        itens_.FieldByName("DESCRISAO").SetAsString(comp->FieldByName("DESCRISAO").AsString());
        itens_.FieldByName("DATAAGLUTINACAO").SetAsDateTime(data);
        itens_.FieldByName("QUANTIDADE").SetAsInteger(comp->FieldByName("QUANTIDADE").AsInteger());
        itens_.FieldByName("VALOR").SetAsFloat(comp->FieldByName("VALOR").AsFloat());
        itens_.FieldByName("CODIGOBEMAGLUTINADO").SetAsInteger(novo);
        itens_.FieldByName("CONTACTB").SetAsInteger(a ? a->conta : 0);
        itens_.FieldByName("CLASSIFCONTA").SetAsString(a && classif.count(a->conta) ? classif[a->conta] : "");
        itens_.FieldByName("CODIGOESTAB").SetAsInteger(a ? a->estab : 0);
        documentar(
            itens_, bem, !comp->FieldByName("DATAGARANTIA").IsNull(),
            comp->FieldByName("DATAGARANTIA").IsNull() ? TDateTime{} : comp->FieldByName("DATAGARANTIA").AsDateTime(),
            comp->FieldByName("NUMEROCHAPEIRA").AsString());
        itens_.Post();
    }
    TConsulta q(
        "select CODIGOBEM, NUMEROBEM, DESCRISAO, DATAAQUISICAO, QUANTIDADE, VALOR, DATAGARANTIA, NUMEROCHAPEIRA"
        " from PATBEM where CODIGOEMPRESA = :e order by CODIGOBEM",
        {empresa}, Connection());
    for (q->First(); !q->Eof(); q->Next()) {
        const int bem = q->FieldByName("CODIGOBEM").AsInteger();
        auto ag = aglutinados.find(bem);
        if (ag == aglutinados.end()) continue;
        // The item as it stands from its agglutination on; outside the filters it is not listed.
        const TAlocacao* a = alocacaoEm(bem, ag->second);
        if (a == nullptr) continue;
        bens_.Append();
        bens_.FieldByName("CODIGOESTAB").SetAsInteger(a->estab);
        bens_.FieldByName("CODIGOBEM").SetAsInteger(bem);
        bens_.FieldByName("NUMEROBEM").SetAsInteger(q->FieldByName("NUMEROBEM").AsInteger());
        bens_.FieldByName("CLASSIFCONTA").SetAsString(classif.count(a->conta) ? classif[a->conta] : "");
        bens_.FieldByName("DESCRISAO").SetAsString(q->FieldByName("DESCRISAO").AsString());
        bens_.FieldByName("DATAAQUISICAO").SetAsDateTime(q->FieldByName("DATAAQUISICAO").AsDateTime());
        bens_.FieldByName("CONTACTB").SetAsInteger(a->conta);
        bens_.FieldByName("QUANTIDADE").SetAsInteger(q->FieldByName("QUANTIDADE").AsInteger());
        bens_.FieldByName("VALOR").SetAsFloat(q->FieldByName("VALOR").AsFloat());
        bens_.FieldByName("DATAAGLUTINACAO").SetAsDateTime(ag->second);
        documentar(bens_, bem, !q->FieldByName("DATAGARANTIA").IsNull(),
                   q->FieldByName("DATAGARANTIA").IsNull() ? TDateTime{} : q->FieldByName("DATAGARANTIA").AsDateTime(),
                   q->FieldByName("NUMEROCHAPEIRA").AsString());
        bens_.Post();
    }
    bens_.First();
    itens_.First();
}

void RegistrarTVaelDPConsultaAglutinacao() {
    korm::RegisterDataModule("TVaelDPConsultaAglutinacao",
                             [] { return std::make_unique<TVaelDPConsultaAglutinacao>(); });
}

}  // namespace vael::suite

#include "suite/TVaelDPConsultaBaixasPeriodo.h"

#include <string>

#include "dataaccess/interval.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"

namespace vael::suite {

namespace {

// The write-offs of the company and establishment: each joined to its allocation and item; the
// filters follow in the text as conditions on A (allocation) and B (write-off).
const char* const kBaixas =
    " from PATBAIXABEMCONTACONTABIL B"
    " join PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL"
    " join PATBEM P on P.CODIGOBEM = A.CODIGOBEM"
    " where A.CODIGOEMPRESA = :pCodigoEmpresa and A.CODIGOESTAB = :pCodigoEstab";

// Every charge subquery below is keyed on the write-off's allocation and the configuration's
// basis, which the index PATENCCONTACONTABIL_ALOCACAO (db/schema.sql) covers: each is a search of
// that allocation's few rows, never a scan of the charge table per write-off row.
#define VAEL_ENCARGOS_DA_ALOCACAO                                                                      \
    " from PATENCCONTACONTABIL E where E.CODIGOBEMCONTACONTABIL = A.CODIGOBEMCONTACONTABIL and"         \
    " E.TIPODEPRECIACAO = F.TIPODEPRECIACAO and E.TIPOCONFIGURACAO = F.TIPOCONFIGURACAO"

// The accumulated charge at the write-off is what the books carried out on it: the write-off's own
// carry-out rows (2, 3, 7). A part split off an allocation without a carry-in (a partial sale or
// loss) has no charges of its own before it leaves, yet its carry-out takes its share of what the
// allocation it came from accumulated; summing its own rows alone would show 0. Only a write-off
// without a carry-out row falls back to what the allocation carried up to it: monthly, opening and
// transferred-in charges, less what a transfer carried out.
#define VAEL_ENCARGO_ACUMULADO                                                                           \
    "coalesce((select sum(E.VALOR)" VAEL_ENCARGOS_DA_ALOCACAO                                            \
    " and E.TIPOENCARGO in (2, 3, 7) and E.DATAINICIAL <= B.DATABAIXA),"                                 \
    " (select sum(case when E.TIPOENCARGO = 4 then -E.VALOR else E.VALOR end)" VAEL_ENCARGOS_DA_ALOCACAO \
    " and E.TIPOENCARGO in (1, 4, 5, 6) and E.DATAINICIAL <= B.DATABAIXA), 0)"

// The value the residual is reckoned against, on the line's basis: the allocation's value (the
// item's when empty) on the fiscal basis; on another basis the configuration's own value
// (VALORSOCIETARIO) in the share the allocation holds of the item, as the record sheet reckons
// that basis's residual (an item held whole: VALORSOCIETARIO itself). A configuration without a
// value of its own keeps the allocation's. VALORBEM stays the written-off (book) value.
#define VAEL_VALOR_NA_BASE                                                                             \
    "case when F.TIPODEPRECIACAO = 1 or F.VALORSOCIETARIO is null or coalesce(P.VALOR, 0) = 0"         \
    " then coalesce(A.VALOR, P.VALOR) else round(F.VALORSOCIETARIO * coalesce(A.VALOR, P.VALOR) / P.VALOR, 2) end"

// Charges of the allocation on the configuration's basis; the accumulated charge at the write-off
// as above.
const char* const kLinhas =
    "select B.CODIGOCONTROLEBAIXA, A.CONTACTB, P.CODIGOBEM, P.DESCRISAO as DESCRICAO, P.NUMEROBEM, P.ADICAO,"
    " B.QUANTIDADE, B.DATABAIXA, P.DATAAQUISICAO, coalesce(A.VALOR, P.VALOR) as VALORBEM,"
    " coalesce((select sum(E.VALOR)" VAEL_ENCARGOS_DA_ALOCACAO
    " and E.TIPOENCARGO = 1 and E.DATAINICIAL >= :pInicioEncargo and E.DATAINICIAL <= :pFimEncargo), 0) as ENCARGOMES,"
    " P.NUMEROCHAPEIRA,"
    " case F.TIPODEPRECIACAO when 1 then F.PERCENTUALENCARGO when 4 then F.PRODUCAOMENSALUNIDADES"
    " else F.VIDAUTIL end as UTILIZACAO,"
    " case B.TIPOBAIXA when 2 then 'Perda' when 3 then 'Venda' when 7 then 'Devolução' else '' end as TIPOBAIXA,"
    " B.SUMARIABAIXA,"
    " coalesce((select E.VALOR" VAEL_ENCARGOS_DA_ALOCACAO
    " and E.TIPOENCARGO = 1 and E.DATAINICIAL <= B.DATABAIXA order by E.DATAINICIAL desc,"
    " E.CODIGOENCCONTACONTABIL desc limit 1), 0) as QUOTAMENSAL,"
    " " VAEL_VALOR_NA_BASE " - " VAEL_ENCARGO_ACUMULADO
    " as ValorResidual,"
    " " VAEL_ENCARGO_ACUMULADO
    " as ENCARGOACUMULADO,"
    " F.TIPODEPRECIACAO as TipoDepreciacao, F.UNIDADEMEDIDA, P.DATAGARANTIA as DataGarantia,"
    " L.NUMERONF as NumeroNF, L.ESPECIENF as EspecieNF, L.SERIENF as SerieNF, L.DATALCTO as DataLcto,"
    " L.CODIGOPESSOA as CodigoPessoa, S.NOMEPESSOA as NomePessoa, S.INSCRFEDERAL as InscrFederal";

#undef VAEL_VALOR_NA_BASE
#undef VAEL_ENCARGO_ACUMULADO
#undef VAEL_ENCARGOS_DA_ALOCACAO

// The one configuration a write-off line shows, among the item's configurations on the chosen
// side (fiscal: TIPODEPRECIACAO 1; otherwise the others): the corporate one (TIPOCONFIGURACAO 1)
// before the fair-value one (2), and of those the latest (highest CODIGOCFGBEM), as the register
// takes it. One configuration per write-off keeps one basis per line and each document once.
std::string ConfiguracaoDaLinha(bool fiscal) {
    const std::string lado = fiscal ? "TIPODEPRECIACAO = 1" : "TIPODEPRECIACAO <> 1";
    return " and F." + lado + " and not exists (select 1 from PATCFGBEM G where G.CODIGOBEM = F.CODIGOBEM and G." +
           lado +
           " and (G.TIPOCONFIGURACAO < F.TIPOCONFIGURACAO or (G.TIPOCONFIGURACAO = F.TIPOCONFIGURACAO and"
           " G.CODIGOCFGBEM > F.CODIGOCFGBEM)))";
}

const char* const kLinhasJuncoes =
    " join PATCFGBEM F on F.CODIGOBEM = P.CODIGOBEM"
    " left join PATBEMDOCUMENTOFISCAL D on D.CODIGOBEM = P.CODIGOBEM"
    " left join LCTODOCUMENTOFISCAL L on L.CODIGODOCUMENTOFISCAL = D.CODIGODOCUMENTOFISCAL"
    " left join PESSOA S on S.CODIGOPESSOA = L.CODIGOPESSOA";

struct TKind {
    const char* texto;
    const char* coluna;
    const char* juncao;
    const char* descricao;
};
const TKind kKinds[] = {
    {"Conta Contábil", "A.CONTACTB",
     " join PLANOESPEC X on X.CODIGOEMPRESA = A.CODIGOEMPRESA and X.CONTACTB = A.CONTACTB", "X.DESCRCONTA"},
    {"Centro Custo", "A.CODIGOCENTROCUSTO",
     " join CENTROCUSTO X on X.CODIGOEMPRESA = A.CODIGOEMPRESA and X.CODIGOCENTROCUSTO = A.CODIGOCENTROCUSTO",
     "X.DESCRCENTROCUSTO"},
    {"Local Físico", "A.CODIGOLOCALFISICO",
     " join LOCALFISICO X on X.CODIGOEMPRESA = A.CODIGOEMPRESA and X.CODIGOLOCALFISICO = A.CODIGOLOCALFISICO",
     "X.DESCRLOCALFISICO"},
};

}  // namespace

TVaelDPConsultaBaixasPeriodo::TVaelDPConsultaBaixasPeriodo()
    : baixas_(AddComponent("nClientDataSet")), alocacoes_(AddComponent("nClientDataSetDet")) {
    for (const char* n : {"pCodigoEmpresa", "pCodigoEstab", "pDataInicial", "pDataFinal", "pFormaDepreciacao",
                          "pContaContabil", "pCentroCusto", "pLocalFisico"})
        Params().Add(n);
}

void TVaelDPConsultaBaixasPeriodo::ExecutarConsulta() {
    korm::TnDMParams& p = Params();
    const int empresa = static_cast<int>(p.ParamByName("pCodigoEmpresa").GetAsInteger());
    const int estab = static_cast<int>(p.ParamByName("pCodigoEstab").GetAsInteger());
    // Parsed before anything is read: a text that is no interval raises naming it.
    std::string filtros =
        korm::FilterInterval({"A.CONTACTB"}, rtl::Trim(p.ParamByName("pContaContabil").GetAsString()), {1}, true) +
        korm::FilterInterval({"A.CODIGOCENTROCUSTO"}, rtl::Trim(p.ParamByName("pCentroCusto").GetAsString()), {1},
                             true) +
        korm::FilterInterval({"A.CODIGOLOCALFISICO"}, rtl::Trim(p.ParamByName("pLocalFisico").GetAsString()), {1},
                             true);
    const bool fiscal = rtl::StrToIntDef(rtl::Trim(p.ParamByName("pFormaDepreciacao").GetAsString()), 0) == 1;

    // The period's charge runs over the period; an open end takes every date on that side.
    const korm::TnDMParam& inicio = p.ParamByName("pDataInicial");
    const korm::TnDMParam& fim = p.ParamByName("pDataFinal");
    const bool temInicio = !inicio.IsNull() && !inicio.GetAsString().empty();
    const bool temFim = !fim.IsNull() && !fim.GetAsString().empty();
    const rtl::TDateTime dInicio = temInicio ? inicio.GetAsDate() : rtl::EncodeDate(1900, 1, 1);
    const rtl::TDateTime dFim = temFim ? fim.GetAsDate() : rtl::EncodeDate(9999, 12, 31);
    std::string periodo;
    rtl::VariantArray valoresPeriodo;
    if (temInicio) {
        periodo += " and B.DATABAIXA >= :pDataInicial";
        valoresPeriodo.push_back(dInicio);
    }
    if (temFim) {
        periodo += " and B.DATABAIXA <= :pDataFinal";
        valoresPeriodo.push_back(dFim);
    }

    std::string de = kBaixas;
    de.replace(de.find(" where "), 7, std::string(kLinhasJuncoes) + " where ");
    rtl::VariantArray valores = {dInicio, dFim, empresa, estab};
    valores.insert(valores.end(), valoresPeriodo.begin(), valoresPeriodo.end());
    Preencher(baixas_,
              std::string(kLinhas) + de + periodo + filtros +
                  ConfiguracaoDaLinha(fiscal) +
                  " order by A.CONTACTB, P.CODIGOBEM, B.CODIGOCONTROLEBAIXA, F.TIPODEPRECIACAO, F.TIPOCONFIGURACAO,"
                  " L.DATALCTO, L.CODIGODOCUMENTOFISCAL",
              valores);

    std::string det;
    for (const TKind& k : kKinds) {
        if (!det.empty()) det += " union all ";
        det += std::string("select B.CODIGOCONTROLEBAIXA, '") + k.texto + "' as TIPOALOCACAO, " + k.coluna +
               " as CODIGOALOCACAO, " + k.descricao + " as DESCALOCACAO, B.QUANTIDADE" + kBaixas + periodo + filtros;
        det.replace(det.rfind(" where "), 7, std::string(k.juncao) + " where ");
    }
    rtl::VariantArray valoresDet;
    for (int i = 0; i < 3; ++i) {
        valoresDet.push_back(empresa);
        valoresDet.push_back(estab);
        valoresDet.insert(valoresDet.end(), valoresPeriodo.begin(), valoresPeriodo.end());
    }
    Preencher(alocacoes_, det + " order by 1, 2", valoresDet);
}

void RegistrarTVaelDPConsultaBaixasPeriodo() {
    korm::RegisterDataModule("TVaelDPConsultaBaixasPeriodo",
                             [] { return std::make_unique<TVaelDPConsultaBaixasPeriodo>(); });
}

}  // namespace vael::suite

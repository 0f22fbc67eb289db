#include "suite/TVaelServicosEncargo.h"

#include <cmath>

#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/datetime.h"

namespace vael::suite {

namespace {

// The value of the allocation A under a basis other than the fiscal one: VALORSOCIETARIO of the
// item's configuration of that basis with the lowest CODIGOCFGBEM; 0 without one.
std::string ValorBase(int tipoConfiguracao, const char* nome) {
    return " , cast(coalesce((select CF.VALORSOCIETARIO from PATCFGBEM CF where CF.CODIGOBEM = A.CODIGOBEM"
           " and CF.TIPODEPRECIACAO <> 1 and CF.TIPOCONFIGURACAO = " +
           std::to_string(tipoConfiguracao) + " order by CF.CODIGOCFGBEM limit 1), 0) as double precision) " + nome;
}

// Whether the allocation `alias` is open at the period's last moment.
std::string Aberta(const std::string& a) {
    return "((" + a + ".DATAFINAL is null and " + a + ".DATAINICIAL <= :pFim) or (" + a + ".DATAFINAL >= :pFim and " +
           a + ".DATAINICIAL <= :pFim))";
}

// The same item, establishment and account as the allocation A.
std::string MesmoLugar(const std::string& e) {
    return e + ".CODIGOBEM = A.CODIGOBEM and " + e + ".CODIGOESTAB = A.CODIGOESTAB and " + e + ".CONTACTB = A.CONTACTB";
}

// The charge balance under a basis at the period's last moment (charges of types 1, 5 and 6 that
// ended on or before it, less those of types 2, 3, 4 and 7 that ended before it) of the charge
// rows E that `onde` selects.
std::string SaldoDe(const char* operador, int tipoConfiguracao, const std::string& onde) {
    return std::string(
               "coalesce((select sum(case when E.TIPOENCARGO in (1,5,6) and E.DATAFINAL <= :pFim"
               " then E.VALOR when E.TIPOENCARGO in (2,3,4,7) and E.DATAFINAL < :pFim then 0 - E.VALOR else 0 end)"
               " from PATENCCONTACONTABIL E where ") +
           MesmoLugar("E") + " and E.TIPODEPRECIACAO " + operador +
           " 1 and E.TIPOCONFIGURACAO = " + std::to_string(tipoConfiguracao) + " and " + onde + "), 0)";
}

// The depreciation of the allocation A under a basis: the charges made under A itself, plus its
// share of the item's history in A's establishment and account, the charges made under no
// allocation open at the period's end (a closed one, or none). A move to another cost centre or
// location closes the allocation and opens a new one without carrying the charges over (only a
// change of branch or account carries them, types 4 and 5), so the history follows the open
// allocations; when the item is split over several open allocations (units in two cost
// centres), each has its own charges and the history is shared by their values (by their
// quantities when the values add up to nothing), so the lines add up to the item's balance.
std::string Depreciacao(const char* operador, int tipoConfiguracao, const char* nome) {
    const std::string proprios =
        SaldoDe(operador, tipoConfiguracao, "E.CODIGOBEMCONTACONTABIL = A.CODIGOBEMCONTACONTABIL");
    const std::string historico =
        SaldoDe(operador, tipoConfiguracao,
                "not exists (select 1 from PATBEMCONTACONTABIL O where O.CODIGOBEMCONTACONTABIL ="
                " E.CODIGOBEMCONTACONTABIL and " +
                    MesmoLugar("O") + " and " + Aberta("O") + ")");
    const std::string abertas = " from PATBEMCONTACONTABIL O where " + MesmoLugar("O") + " and " + Aberta("O");
    const std::string valores = "(select sum(coalesce(O.VALOR, 0))" + abertas + ")";
    const std::string quantidades = "(select sum(coalesce(O.QUANTIDADE, 0))" + abertas + ")";
    const std::string parte = "(case when " + valores + " > 0 then coalesce(A.VALOR, 0) * 1.0 / " + valores + " when " +
                              quantidades + " > 0 then coalesce(A.QUANTIDADE, 0) * 1.0 / " + quantidades +
                              " else 1.0 / (select count(*)" + abertas + ") end)";
    // The usual case, one open allocation for the item there, is its whole balance there: one sum
    // straight from the charge index, the shares only for a split item.
    const std::string inteiro = SaldoDe(operador, tipoConfiguracao, "1 = 1");
    return " , cast(case when (select count(*)" + abertas + ") = 1 then " + inteiro + " else " + proprios + " + " +
           historico + " * " + parte + " end as double precision) " + nome;
}

}  // namespace

korm::TnClientDataSet* TVaelServicosEncargo::ListarEncargosComparativos(const std::string& codigoEmpresa,
                                                                        const std::string& codigoEstab,
                                                                        const std::string& contaContabil,
                                                                        rtl::TDateTime periodo, double numero) {
    const std::string fEmpresa = korm::FilterInterval("A.CODIGOEMPRESA", codigoEmpresa, 1, true);
    const std::string fEstab = korm::FilterInterval("A.CODIGOESTAB", codigoEstab, 1, true);
    const std::string fConta = korm::FilterInterval("A.CONTACTB", contaContabil, 1, true);
    const long long numeroBem = std::llround(numero);
    const std::string sql =
        std::string(
            "select A.CODIGOBEMCONTACONTABIL ChaveLancamento , A.CODIGOESTAB CodigoEstab , P.DESCRISAO Descrisao ,"
            " P.NUMEROBEM NumeroBem , P.ADICAO Adicao , P.DATAAQUISICAO DataAquisicao ,"
            " cast(coalesce(A.VALOR, 0) as double precision) ValorFiscal") +
        ValorBase(1, "ValorSocietario") + ValorBase(2, "ValorJusto") + " , A.CONTACTB ContaContabil" +
        Depreciacao("=", 1, "DepreciacaoFiscal") + Depreciacao("<>", 1, "DepreciacaoSocietaria") +
        Depreciacao("<>", 2, "DepreciacaoJusta") +
        " from PATBEMCONTACONTABIL A join PATBEM P on P.CODIGOBEM = A.CODIGOBEM"
        " where ((A.DATAFINAL is null and A.DATAINICIAL <= :pFim)"
        " or (A.DATAFINAL >= :pFim and A.DATAINICIAL <= :pFim))" +
        fEmpresa + fEstab + fConta + (numeroBem > 0 ? " and P.NUMEROBEM = :pNumero" : "") +
        " order by A.CODIGOESTAB , A.CONTACTB , P.NUMEROBEM , P.ADICAO , A.CODIGOBEMCONTACONTABIL";
    rtl::VariantArray valores{rtl::EndOfTheMonth(periodo)};
    if (numeroBem > 0) valores.push_back(static_cast<long long>(numeroBem));
    return korm::ExecutarSQL(sql, valores);
}

}  // namespace vael::suite

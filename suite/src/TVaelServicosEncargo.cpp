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

// The charge balance of the allocation A under a basis at the period's last moment: charges of
// types 1, 5 and 6 that ended on or before it, less those of types 2, 3, 4 and 7 that ended
// before it, of A's item in A's establishment and account. Not by allocation code: a move to
// another cost centre or location opens a new allocation without carrying the charges over
// (only a change of branch or account carries them, types 4 and 5), and the item's accumulated
// depreciation must not fall to zero with it.
std::string Depreciacao(const char* operador, int tipoConfiguracao, const char* nome) {
    return std::string(
               " , cast(coalesce((select sum(case when E.TIPOENCARGO in (1,5,6) and E.DATAFINAL <= :pFim"
               " then E.VALOR when E.TIPOENCARGO in (2,3,4,7) and E.DATAFINAL < :pFim then 0 - E.VALOR else 0 end)"
               " from PATENCCONTACONTABIL E where E.CODIGOBEM = A.CODIGOBEM and E.CODIGOESTAB = A.CODIGOESTAB"
               " and E.CONTACTB = A.CONTACTB"
               " and E.TIPODEPRECIACAO ") +
           operador + " 1 and E.TIPOCONFIGURACAO = " + std::to_string(tipoConfiguracao) +
           "), 0) as double precision) " + nome;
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

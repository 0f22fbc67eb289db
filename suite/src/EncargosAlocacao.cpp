#include "EncargosAlocacao.h"

#include <cctype>
#include <map>

#include "dataaccess/interval.h"
#include "dataaccess/sql.h"

namespace vael::suite::detail {

namespace {

struct TTabelaAlocacao {
    const char* join;    // reaches the allocation item from the summed charges X
    const char* codigo;  // its code column
    const char* classif;
    const char* descr;
    const char* tipo;
};

// Cost centres and locations are those of the allocation the charge was made under.
TTabelaAlocacao Tabela(TAlocacao a) {
    switch (a) {
    case TAlocacao::Conta: return {"", "PE.CONTACTB", "PE.CLASSIFCONTA", "PE.DESCRCONTA", "PE.TIPOCONTA"};
    case TAlocacao::CentroCusto:
        return {
            " join PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = X.CODIGOBEMCONTACONTABIL"
            " join CENTROCUSTO T on T.CODIGOEMPRESA = X.CODIGOEMPRESA"
            " and T.CODIGOCENTROCUSTO = A.CODIGOCENTROCUSTO",
            "T.CODIGOCENTROCUSTO", "T.CLASSIFCENTROCUSTO", "T.DESCRCENTROCUSTO", "T.TIPOCENTROCUSTO"};
    case TAlocacao::LocalFisico: break;
    }
    return {
        " join PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = X.CODIGOBEMCONTACONTABIL"
        " join LOCALFISICO T on T.CODIGOEMPRESA = X.CODIGOEMPRESA"
        " and T.CODIGOLOCALFISICO = A.CODIGOLOCALFISICO",
        "T.CODIGOLOCALFISICO", "T.CLASSIFLOCALFISICO", "T.DESCRLOCALFISICO", "T.TIPOLOCALFISICO"};
}

std::string Saldo(const char* bound, const char* nome) {
    return std::string(" , sum(case when E.TIPOENCARGO in (1,5,6) and E.DATAFINAL <= :") + bound +
           " then E.VALOR when E.TIPOENCARGO in (2,3,4,7) and E.DATAFINAL < :" + bound +
           " then 0 - E.VALOR else 0 end) " + nome;
}

}  // namespace

korm::TnClientDataSet* ConsultarEncargos(const TConsultaEncargos& c) {
    const TTabelaAlocacao t = Tabela(c.alocacao);
    const bool porAlocacao = c.alocacao != TAlocacao::Conta;
    // Parsed before anything is read: a bad text raises naming it.
    const std::string fEmpresa = korm::FilterInterval("P.CODIGOEMPRESA", c.empresas, 1, true);
    const std::string fEstab = korm::FilterInterval("E.CODIGOESTAB", c.estabs, 1, true);
    const std::string fItem = korm::FilterInterval(t.codigo, c.itens, 1, true);
    const std::string fBem = korm::FilterInterval("E.CODIGOBEM", c.bens, 1, true);
    // The charges are summed first per company, establishment, account (and allocation, for cost
    // centres and locations), straight from the charge index; the chart, the establishment and
    // the allocation are joined to those few sums, not to every charge row. The establishment
    // comes last, by `cross join` with its condition in the WHERE clause (the same rows): SQLite
    // keeps a cross join's right-hand table as the inner loop; joined with `on`, it could take the
    // few establishments as the outer loop and read the sums once for each.
    const std::string somas =
        std::string("select P.CODIGOEMPRESA , E.CODIGOESTAB , E.CONTACTB") +
        (porAlocacao ? " , E.CODIGOBEMCONTACONTABIL" : "") +
        " , sum(case when E.TIPOENCARGO = 1 and E.DATAFINAL >= :pInicio then E.VALOR else 0 end) VALOR" +
        " , sum(case when E.TIPOENCARGO in (1,5,6) then 1 else 0 end) ENCARGOS" + Saldo("pAnterior", "SALDOANTERIOR") +
        Saldo("pFim", "SALDO") +
        " from PATBEM P join PATENCCONTACONTABIL E on E.CODIGOBEM = P.CODIGOBEM"
        " where E.DATAFINAL <= :pFim and E.TIPODEPRECIACAO " +
        (c.tipoDepreciacao == 0 ? "=" : "<>") + " 1 and E.TIPOCONFIGURACAO = :pTipoConfiguracao" + fEmpresa + fEstab +
        fBem + " group by P.CODIGOEMPRESA , E.CODIGOESTAB , E.CONTACTB" +
        (porAlocacao ? " , E.CODIGOBEMCONTACONTABIL" : "");
    const std::string chave = std::string("X.CODIGOEMPRESA , ") + t.codigo + " , " + t.classif + " , " + t.tipo +
                              " , " + t.descr + " , X.CODIGOESTAB , S.APELIDOESTAB" +
                              (c.porConta ? " , X.CONTACTB , PE.DESCRCONTA" : "");
    const std::string sql =
        std::string("select X.CODIGOEMPRESA , ") + t.codigo + " CodigoAlocacao , " + t.classif + " CLASSIF , " +
        t.tipo + " Tipo , " + t.descr + " DESCRISAO , X.CODIGOESTAB CodigoEstab , S.APELIDOESTAB ApelidoEstab" +
        (c.porConta ? " , X.CONTACTB contactb , PE.DESCRCONTA DESCRISAOCONTA" : "") +
        " , sum(X.VALOR) VALOR , sum(X.ENCARGOS) ENCARGOS , sum(X.SALDOANTERIOR) SALDOANTERIOR , sum(X.SALDO) SALDO"
        " from (" +
        somas +
        ") X"
        " join PLANOESPEC PE on PE.CODIGOEMPRESA = X.CODIGOEMPRESA and PE.CONTACTB = X.CONTACTB" +
        t.join + " cross join ESTAB S where S.CODIGOEMPRESA = X.CODIGOEMPRESA and S.CODIGOESTAB = X.CODIGOESTAB" +
        fItem + " group by " + chave + " order by X.CODIGOEMPRESA , " + t.classif + " , " + t.codigo +
        " , X.CODIGOESTAB" + (c.porConta ? " , X.CONTACTB" : "");
    return korm::ExecutarSQL(sql, {c.inicio, c.anterior, c.fim, c.tipoConfiguracao});
}

std::vector<TNoArvore> CarregarArvore(TAlocacao alocacao, int codigoEmpresa) {
    const char* sql = nullptr;
    switch (alocacao) {
    case TAlocacao::Conta:
        sql =
            "select CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA from PLANOESPEC"
            " where CODIGOEMPRESA = :pCodigoEmpresa order by CLASSIFCONTA, CONTACTB";
        break;
    case TAlocacao::CentroCusto:
        sql =
            "select CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, TIPOCENTROCUSTO from CENTROCUSTO"
            " where CODIGOEMPRESA = :pCodigoEmpresa order by CLASSIFCENTROCUSTO, CODIGOCENTROCUSTO";
        break;
    case TAlocacao::LocalFisico:
        sql =
            "select CODIGOLOCALFISICO, CLASSIFLOCALFISICO, DESCRLOCALFISICO, TIPOLOCALFISICO from LOCALFISICO"
            " where CODIGOEMPRESA = :pCodigoEmpresa order by CLASSIFLOCALFISICO, CODIGOLOCALFISICO";
        break;
    }
    std::vector<TNoArvore> nos;
    korm::TnClientDataSet* ds = korm::ExecutarSQL(sql, {codigoEmpresa});
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            TNoArvore n;
            n.codigo = ds->Fields(0).AsFloat();
            n.classif = ds->Fields(1).AsString();
            n.descr = ds->Fields(2).AsString();
            n.tipo = static_cast<short>(ds->Fields(3).AsInteger());
            nos.push_back(std::move(n));
        }
    } catch (...) {
        korm::DestruirSQL(ds);
        throw;
    }
    korm::DestruirSQL(ds);

    std::map<std::string, int> porClassif;
    for (std::size_t i = 0; i < nos.size(); ++i) porClassif.emplace(nos[i].classif, static_cast<int>(i));
    for (std::size_t i = 0; i < nos.size(); ++i) {
        const std::string& c = nos[i].classif;
        for (std::size_t len = c.size(); len-- > 1;) {
            if (std::isalnum(static_cast<unsigned char>(c[len]))) continue;
            auto p = porClassif.find(c.substr(0, len));
            if (p != porClassif.end() && p->second != static_cast<int>(i)) {
                nos[i].pai = p->second;
                break;
            }
        }
    }
    return nos;
}

}  // namespace vael::suite::detail

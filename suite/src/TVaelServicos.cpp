/*
 * Lists an asset's charges for one calendar month, grouped by allocation kind. Each of the three
 * public methods fixes the kind (account, cost centre or physical location) and passes the
 * caller's code filter as the item text. Listar puts everything into one TConsultaEncargos and
 * hands it to detail::ConsultarEncargos, and the caller gets back the dataset pointer that call
 * returns.
 */
#include "suite/TVaelServicos.h"

#include "EncargosAlocacao.h"
#include "runtime/datetime.h"

namespace vael::suite {

namespace {

// Whatever day dataInicial falls on, the query covers that whole month. For example, 15/03 with a
// time gives inicio 01/03 and fim the end of 31/03.
korm::TnClientDataSet* Listar(detail::TAlocacao alocacao, rtl::TDateTime dataInicial, const std::string& empresa,
                              const std::string& estab, const std::string& itens, int tipoConfiguracao,
                              int tipoDepreciacao, bool porConta) {
    detail::TConsultaEncargos c;
    c.alocacao = alocacao;
    c.empresas = empresa;
    c.estabs = estab;
    c.itens = itens;
    c.tipoConfiguracao = tipoConfiguracao;
    c.tipoDepreciacao = tipoDepreciacao;
    c.porConta = porConta;
    c.inicio = rtl::StartOfTheMonth(rtl::DateOf(dataInicial));
    c.anterior = c.inicio;  // not read: the service gives the month's charges and the month-end balance
    c.fim = rtl::EndOfTheMonth(dataInicial);
    return detail::ConsultarEncargos(c);
}

}  // namespace

korm::TnClientDataSet* TVaelServicos::ListaEncargosContabeisPeriodo(rtl::TDateTime dataInicial,
                                                                    const std::string& codigoEmpresa,
                                                                    const std::string& codigoEstab,
                                                                    const std::string& contaCtb, int tipoConfiguracao,
                                                                    int tipoDepreciacao) {
    // The account listing always sends porConta false. Only the cost-centre and location listings
    // pass the caller's relacionarConta through.
    return Listar(detail::TAlocacao::Conta, dataInicial, codigoEmpresa, codigoEstab, contaCtb, tipoConfiguracao,
                  tipoDepreciacao, false);
}

korm::TnClientDataSet* TVaelServicos::ListaEncargosCentrosPeriodo(
    rtl::TDateTime dataInicial, const std::string& codigoEmpresa, const std::string& codigoEstab,
    const std::string& codigoCentroCusto, int tipoConfiguracao, int tipoDepreciacao, bool relacionarConta) {
    // codigoCentroCusto goes into the items field, the same field the other two listings use for
    // their own code.
    return Listar(detail::TAlocacao::CentroCusto, dataInicial, codigoEmpresa, codigoEstab, codigoCentroCusto,
                  tipoConfiguracao, tipoDepreciacao, relacionarConta);
}

korm::TnClientDataSet* TVaelServicos::ListaEncargosLocaisPeriodo(
    rtl::TDateTime dataInicial, const std::string& codigoEmpresa, const std::string& codigoEstab,
    const std::string& codigoLocalFisico, int tipoConfiguracao, int tipoDepreciacao, bool relacionarConta) {
    return Listar(detail::TAlocacao::LocalFisico, dataInicial, codigoEmpresa, codigoEstab, codigoLocalFisico,
                  tipoConfiguracao, tipoDepreciacao, relacionarConta);
}

}  // namespace vael::suite

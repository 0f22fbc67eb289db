// The family of DACON statements: the PIS/COFINS credits on fixed assets of one month, as the
// DACON service computes them, listed analytically (one line per credit under headings, totals at
// each level) or synthetically (one line per group and a company total). The plain statement and
// the statement by CST differ in their levels, headings, captions and a few variables of a line;
// the run, the credit's figures, the totals' amounts and the lookups live here once.
#pragma once

#include <memory>
#include <string>

#include "engine/report.h"
#include "suite/IDACONCredito.h"
#include "suite/IList.h"

namespace korm {
class TnDMClientDataSet;
}

namespace vael::credits {

// Sections both statements print the same way.
constexpr int kSecaoAntesTotalEmpresa = 9;  // just before the company total
constexpr int kSecaoTitulos = 10;           // column captions under the header
constexpr int kSecaoDetalhe = 11;           // one credit (analytic)
constexpr int kSecaoTotal = 15;             // a total line, also each synthetic line
constexpr int kSecaoAposTotal = 16;         // after a printed total of an inner level

// The amounts of one open group.
struct TDaconRecTotal {
    double Valor = 0;
    double Quota = 0;
    double ValorApropriado = 0;
    double SaldoApropriar = 0;
    double BaseCalculo = 0;
    double CreditoPIS = 0;
    double CreditoCOFINS = 0;
};

class TCreditosDACON : public korm::TnrwBaseDll {
public:
    using korm::TnrwBaseDll::TnrwBaseDll;

    void DoBeforeSection(void* Sender, int Section);

    // The rule's caption: 2 "1/12 avos" ... 8 "1/6 avos"; any other rule "".
    static std::string DaconCredito(int regra);

protected:
    // ---- what each statement supplies --------------------------------------------------------
    // Resets its keys and totals and reads its own parameters, once the hooks are in place.
    virtual void IniciarExecucao() = 0;
    virtual void ListarAnalitico() = 0;
    virtual void ListarSintetico() = 0;
    // Sets its own variables of a detail line, and of a total line about to print.
    virtual void VariaveisDetalhe() {}
    virtual void VariaveisTotal(const TDaconRecTotal&) {}
    // Zeroes a total record; a statement whose records hold more than the amounts zeroes them all.
    virtual void ZerarTotal(TDaconRecTotal& total) { total = TDaconRecTotal{}; }

    // ---- the run ---------------------------------------------------------------------------
    // The whole run, for the statement's ImprimirInterno: hooks, period, header, listing, and the
    // release of everything the run made on every path.
    void ImprimirExtrato();
    void CriarCabecalho(korm::TRunScope& execucao);
    void RepParamData(const std::string& nome, rtl::TDateTime data);
    void RepParamValor(const std::string& nome, double valor);
    // Adds the current credit's amounts.
    void SomarCredito(TDaconRecTotal& total) const;
    // Read at each break that depends on it, as the listing was chosen by it.
    bool Analitico() const;
    // Sets the current credit's line and prints it.
    void ImprimirDetalhe();
    // Ends the page unless it is ended already, runs the header for the company and stores it.
    void AbrirEmpresa(int empresa);
    // The current credit's account description, "" when the chart has none.
    std::string DescricaoConta();
    // Prints the record under the caption when its value is above zero (the company total after
    // its own section); zeroes it either way. Answers whether it printed.
    bool ImprimirTotal(TDaconRecTotal& total, const std::string& titulo, bool empresa);
    // The period's credits from the service, in the clause's order.
    std::shared_ptr<vael::suite::IList<vael::suite::IDACONCredito>> Creditos(const std::string& ordem,
                                                                             const std::string& cst,
                                                                             const std::string& origem, bool opcao);

    std::shared_ptr<vael::suite::IList<vael::suite::IDACONCredito>> FCreditos;
    std::shared_ptr<vael::suite::IDACONCredito> FCredito;
    int FOldCodigoEstab = 0;
    int FOldTipoDaconCredito = 0;
    double FOldContaCtb = 0;
    korm::TnDMClientDataSet* FDMConsultaConta = nullptr;  // owned by the run's scope
    int FOldCodigoEmpresa = 0;
    korm::TRunScope* FExecucao = nullptr;  // the open run, for the table module made on first need
};

}  // namespace vael::credits

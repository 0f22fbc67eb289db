// DACON statement of the PIS/COFINS credits on fixed assets for one month, as the DACON service
// computes them: one line per credit under company, establishment, rule and account headings
// with totals at each level (analytic), or one line per account and a company total (synthetic).
#pragma once

#include <memory>
#include <string>

#include "engine/report.h"
#include "suite/IDACONCredito.h"
#include "suite/IList.h"

namespace korm {
class TnDMClientDataSet;
}

namespace vael::VaelORCreditosDACON {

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

class TVaelORCreditosDACON : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORCreditosDACON)

public:
    std::string Versao() override;
    void ImprimirInterno() override;

    void DoBeforeSection(void* Sender, int Section);

    // The rule's caption: 2 "1/12 avos" ... 8 "1/6 avos"; any other rule "".
    static std::string DaconCredito(int regra);
    // Months still to appropriate: the rule's term (12, 24, 48, 6 for rule 8, the credit's own
    // term for 6, 7 and 9, else none) less the months counted; 0 without a term.
    static int MesesAApropriar(const vael::suite::IDACONCredito& credito);

private:
    void CriarCabecalho(korm::TRunScope& execucao);
    void RepParamData(const std::string& nome, rtl::TDateTime data);
    void RepParamValor(const std::string& nome, double valor);
    static void IniciarTotal(TDaconRecTotal& total);
    void SomarCredito(TDaconRecTotal& total) const;
    bool Analitico() const;
    void ListarAnalitico();
    void ListarSintetico();
    void ImprimirDetalhe();
    void QuebraEmpresa();
    void QuebraEstab();
    void QuebraRegra();
    void QuebraConta();
    std::string DescricaoConta();
    void ImprimirTotalConta();
    void ImprimirTotalEstab();
    void ImprimirTotalRegra();
    void ImprimirTotalEmpresa();
    bool ImprimirTotal(TDaconRecTotal& total, const std::string& titulo, bool empresa);
    std::shared_ptr<vael::suite::IList<vael::suite::IDACONCredito>> Creditos(const std::string& ordem);

    std::shared_ptr<vael::suite::IList<vael::suite::IDACONCredito>> FCreditos;
    std::shared_ptr<vael::suite::IDACONCredito> FCredito;
    int FOldCodigoEstab = 0;
    int FOldTipoDaconCredito = 0;
    double FOldContaCtb = 0;
    TDaconRecTotal FTotalConta, FTotalRegra, FTotalEstab, FTOtalEmpresa;
    korm::TnDMClientDataSet* FDMConsultaConta = nullptr;  // owned by the run's scope
    int FOldCodigoEmpresa = 0;
    korm::TRunScope* FExecucao = nullptr;  // the open run, for the table module made on first need
};

}  // namespace vael::VaelORCreditosDACON

// DACON statement by tax situation code: the PIS/COFINS credits on fixed assets of one month at
// the PIS rates the user chose (1,65 % and/or 2,10 %), by company, PIS CST, establishment, rule,
// account and rate with totals at each level (analytic), or one line per CST and a company
// total (synthetic).
#pragma once

#include <memory>
#include <string>

#include "engine/report.h"
#include "suite/IDACONCredito.h"
#include "suite/IList.h"

namespace korm {
class TnDMClientDataSet;
}

namespace vael::VaelORCreditosDACONCST {

// The amounts of one open group, and the codes of the last credit added to it.
struct TDaconRecTotal {
    double Valor = 0;
    double Quota = 0;
    double ValorApropriado = 0;
    double SaldoApropriar = 0;
    double BaseCalculo = 0;
    double CreditoPIS = 0;
    double CreditoCOFINS = 0;
    int CSTPIS = 0;
    int CSTCofins = 0;
};

class TVaelORCreditosDACON : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORCreditosDACON)

public:
    std::string Versao() override;
    void ImprimirInterno() override;

    void DoBeforeSection(void* Sender, int Section);

    // The rule's caption: 2 "1/12 avos" ... 8 "1/6 avos"; any other rule "".
    static std::string DaconCredito(int regra);

private:
    void CriarCabecalho(korm::TRunScope& execucao);
    void RepParamData(const std::string& nome, rtl::TDateTime data);
    void RepParamValor(const std::string& nome, double valor);
    static void IniciarTotal(TDaconRecTotal& total);
    void SomarCredito(TDaconRecTotal& total) const;
    bool AceitarAliquota() const;
    bool Analitico() const;
    void ListarAnalitico();
    void ListarSintetico();
    void ImprimirDetalhe();
    void Titulo(const std::string& texto);
    void QuebraEmpresa();
    void QuebraCST();
    void QuebraEstab();
    void QuebraRegra();
    void QuebraConta();
    void QuebraAliquota();
    std::string DescricaoConta();
    void ImprimirTotalAliquota();
    void ImprimirTotalConta();
    void ImprimirTotalRegra();
    void ImprimirTotalEstab();
    void ImprimirTotalCST();
    void ImprimirTotalEmpresa();
    bool ImprimirTotal(TDaconRecTotal& total, const std::string& titulo, bool empresa);
    std::shared_ptr<vael::suite::IList<vael::suite::IDACONCredito>> Creditos(const std::string& ordem, bool opcao);

    std::shared_ptr<vael::suite::IList<vael::suite::IDACONCredito>> FCreditos;
    bool FImprimirAliq165 = false;
    bool FImprimirAliq210 = false;
    std::shared_ptr<vael::suite::IDACONCredito> FCredito;
    int FOldCST = -1;
    int FOldCodigoEstab = 0;
    int FOldTipoDaconCredito = 0;
    double FOldContaCtb = 0;
    double FOldAliquota = -1;
    TDaconRecTotal FTotalAliq, FTotalConta, FTotalRegra, FTotalEstab, FTotalCST, FTOtalEmpresa;
    korm::TnDMClientDataSet* FDMConsultaConta = nullptr;  // owned by the run's scope
    int FOldCodigoEmpresa = 0;
    korm::TRunScope* FExecucao = nullptr;  // the open run, for the table module made on first need
};

}  // namespace vael::VaelORCreditosDACONCST

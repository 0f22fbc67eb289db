// PIS/COFINS credit list: the credits the asset records give in one competence month, computed
// by the report from the asset-object tables, by establishment, credit rule and ledger account,
// with totals per account, rule, establishment and company and a per-account summary.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/report.h"

namespace korm {
class TField;
}

namespace vael::VaelORRelacaoCredPISCOFINS {

// One total level: its caption and seven amounts.
struct Totais {
    std::string Nome;
    double Aquisicao = 0;
    double Quota = 0;
    double APropriado = 0;
    double SaldoApropriar = 0;
    double BaseCalculo = 0;
    double PIS = 0;
    double COFINS = 0;
};

class TVaelORRelacaoCredPISCOFINS : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORRelacaoCredPISCOFINS)

public:
    std::string Versao() override;
    void ImprimirInterno() override;
    // Changing "pListar" switches "pQuebrar" on exactly when its text is "2".
    void DoParamChange(void* Sender, korm::TnpqParamItem* _AParam) override;
    void DoParamEnter(void* Sender, korm::TnpqParamItem* _AParam) override;
    void DoParamExit(void* Sender, korm::TnpqParamItem* _AParam) override;

    // The lazy headings: establishment (9), rule (10) and account (11) print just before the
    // first section that needs them.
    void DoBeforeSection(void* Sender, int Section);

    // The rule's caption: 2 "1/12 avos" ... 6 "Depreciação"; any other rule "".
    static std::string DaconCredito(int regra);
    // The value over the rule's months (12, 24, 48; 1 otherwise), rounded to the cent.
    static double CalculoQuotaMensal(double valor, int regra);
    // Whether the month count is the rule's last quota (equal to its months, or a one-month rule).
    static bool ChecarUltimoMes(int meses, int regra);

private:
    void ListarValores();
    void ImprimirValores(int regra);
    // Whether the current record was not written off before the period's end (its earliest
    // write-off by then, from FBaixas).
    bool VerificarBaixa();
    // Fills FBaixas with the earliest write-off by the period's end of each record of the company.
    void LerBaixas();
    bool CalcularTotaisPat(Totais& total);
    bool CalcularTotaisDACON(Totais& total, int regra);
    static void InicializarTotais(Totais& total);
    static void SomarTotais(const Totais& de, Totais& para);
    void ImprimirTotais(const Totais& total);
    void LinhaEmBranco();
    void Separador();
    void IniciarTotalContas();
    void ImprimirTotaisContas();
    void SomarTotaisConta(const Totais& total, double conta, const std::string& descricao);
    static std::string FormatarValor(double valor);
    std::string SQLCreditoDacon() const;
    std::string SQLCreditoDepreciacao() const;

    int FCodigoEstab = 0;
    int FCodigoEmpresa = 0;
    int ixCValorPat = -1, ixCEncAcum = -1, ixCQuota = -1, ixCTotalAnt = -1;
    korm::TField* fldDataLctoPat = nullptr;
    korm::TField* fldDataInicioCred = nullptr;
    korm::TField* fldCodigo = nullptr;
    std::unordered_map<int, rtl::TDateTime> FBaixas;  // record -> earliest write-off by the period's end
    int FEmpresaBaixas = -1;                          // the company FBaixas was read for
    rtl::TDateTime FDataFinal, FDataInicial;
    Totais FTotalEstab, FTotalGeral;
    bool FGerouValorEstab = false;
    bool FImprimirRegra = false, FImprimirConta = false;
    bool FCalculoMensal = true;
    bool FImprimiuFilial = false;
    bool FMultiEstab = false;
    bool FImprimirSemQuota = true;
    bool FQuebraSintetico = true;
    int FModeloRelat = 2;
    std::string FFiltroConta;  // the account condition, parsed once from pContaCtb
    korm::TnClientDataSet* curDados = nullptr;
    korm::TnClientDataSet* curBaixa = nullptr;
    korm::TnClientDataSet* curTotalContas = nullptr;
};

}  // namespace vael::VaelORRelacaoCredPISCOFINS

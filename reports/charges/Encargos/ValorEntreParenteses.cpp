#include "ValorEntreParenteses.h"

#include "runtime/format.h"

namespace vael::charges {

std::string FormatarValor(korm::TnrwBaseDll& relatorio, double valor, int coluna) {
    // Sums of stored amounts carry binary residues (-0.0000001 after a write-off takes the
    // balance out): the sign is judged on the cents that print, so such a value is a plain 0,00.
    const int sinal = rtl::MoneySign(valor);
    const double centavos = sinal == 0 ? 0.0 : rtl::RoundHalfAway(valor, 2);
    const std::string texto = rtl::FormatFloat("#,##0.00", centavos);
    const std::string rotulo = "R" + std::to_string(coluna);
    if (sinal < 0) {
        relatorio.RepParam(rotulo, ")");
        return "(" + texto;
    }
    relatorio.RepParam(rotulo, "");
    return texto;
}

void LinhaEmBranco(korm::TnrwBaseDll& relatorio, int secao) {
    relatorio.RepParam("RTexto", "");
    if (relatorio.Report->CanPrintSection(secao)) relatorio.RepPrintSection(secao);
}

}  // namespace vael::charges

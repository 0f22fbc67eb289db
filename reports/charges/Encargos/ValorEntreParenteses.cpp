#include "ValorEntreParenteses.h"

#include "runtime/format.h"

namespace vael::charges {

std::string FormatarValor(korm::TnrwBaseDll& relatorio, double valor, int coluna) {
    const std::string texto = rtl::FormatFloat("#,##0.00", valor);
    const std::string rotulo = "R" + std::to_string(coluna);
    if (valor < 0) {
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

#include "suite/registro.h"

#include <mutex>

#include "suite/DrunDCPlanoContas.h"
#include "suite/DrunDCPlanoContasImob.h"
#include "suite/TVaelDPGerarSaldoEncargoCCusto.h"
#include "suite/TVaelDPGerarSaldoEncargoCtb.h"
#include "suite/TVaelDPGerarSaldoEncargoLFisico.h"
// Ledger modules.
#include "suite/TVaelDPConsultaItem.h"
#include "suite/TVaelDPGerarRazaoCentroCusto.h"
#include "suite/TVaelDPGerarRazaoContaCtb.h"
#include "suite/TVaelDPGerarRazaoLocalFisico.h"
#include "suite/TVaelDPRazaoCentroCusto.h"
#include "suite/TVaelDPRazaoContaCtb.h"
#include "suite/TVaelDPRazaoLocalFisico.h"
// Asset-item registers in book form.
#include "suite/TVaelDPConsultaAglutinacao.h"
#include "suite/TVaelDPRelacBensTransf.h"
#include "suite/TVaelDPRelacGeralBem.h"
// Asset-item lists.
#include "suite/TVaelDPConsultaAquisicaoPeriodo.h"
#include "suite/TVaelDPConsultaBaixasPeriodo.h"

namespace vael::suite {

namespace {

// The one list of the suite's modules. A registration made by a static object in each module's
// own file would be lost whenever the linker leaves that file out, so every module is named here.
struct TModulo {
    const char* nome;
    void (*registrar)();
};
const TModulo kModulos[] = {
    {"TDrunDCPlanoEspec", RegistrarTDrunDCPlanoEspec},
    {"TDrunDCPlanoEspecImob", RegistrarTDrunDCPlanoEspecImob},
    // Charge balances over the trees (charges and balances).
    {"TVaelDPGerarSaldoEncargoCtb", RegistrarTVaelDPGerarSaldoEncargoCtb},
    {"TVaelDPGerarSaldoEncargoCCusto", RegistrarTVaelDPGerarSaldoEncargoCCusto},
    {"TVaelDPGerarSaldoEncargoLFisico", RegistrarTVaelDPGerarSaldoEncargoLFisico},
    // Ledger modules.
    {"TVaelDPGerarRazaoContaCtb", RegistrarTVaelDPGerarRazaoContaCtb},
    {"TVaelDPGerarRazaoCentroCusto", RegistrarTVaelDPGerarRazaoCentroCusto},
    {"TVaelDPGerarRazaoLocalFisico", RegistrarTVaelDPGerarRazaoLocalFisico},
    {"TVaelDPRazaoContaCtb", RegistrarTVaelDPRazaoContaCtb},
    {"TVaelDPRazaoCentroCusto", RegistrarTVaelDPRazaoCentroCusto},
    {"TVaelDPRazaoLocalFisico", RegistrarTVaelDPRazaoLocalFisico},
    {"TVaelDPConsultaItem", RegistrarTVaelDPConsultaItem},
    // Asset-item registers in book form (the three allocation kinds of the general register).
    {"TVaelDPRelacGeralBemContaContabil", RegistrarTVaelDPRelacGeralBemContaContabil},
    {"TVaelDPRelacGeralBemCentroCusto", RegistrarTVaelDPRelacGeralBemCentroCusto},
    {"TVaelDPRelacGeralBemLocalFisico", RegistrarTVaelDPRelacGeralBemLocalFisico},
    {"TVaelDPConsultaAglutinacao", RegistrarTVaelDPConsultaAglutinacao},
    {"TVaelDPRelacBensTransfContaContabil", RegistrarTVaelDPRelacBensTransfContaContabil},
    {"TVaelDPRelacBensTransfCentroCusto", RegistrarTVaelDPRelacBensTransfCentroCusto},
    {"TVaelDPRelacBensTransfLocalFisico", RegistrarTVaelDPRelacBensTransfLocalFisico},
    // Asset-item lists: acquisitions and write-offs of a period.
    {"TVaelDPConsultaAquisicaoPeriodo", RegistrarTVaelDPConsultaAquisicaoPeriodo},
    {"TVaelDPConsultaBaixasPeriodo", RegistrarTVaelDPConsultaBaixasPeriodo},
};

// Runs when the shared library is loaded: every object file of a shared library is linked in,
// so this initialiser cannot be dropped the way an unreferenced archive member is.
[[maybe_unused]] const bool registradoAoCarregar = (RegistrarModulos(), true);

}  // namespace

void RegistrarModulos() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const TModulo& m : kModulos) m.registrar();
    });
}

const std::vector<std::string>& ModulosDaSuite() {
    static const std::vector<std::string> nomes = [] {
        std::vector<std::string> v;
        for (const TModulo& m : kModulos) v.emplace_back(m.nome);
        return v;
    }();
    return nomes;
}

}  // namespace vael::suite

// Built twice, as two plug-ins whose report classes bear one name (TTestePar) in two namespaces,
// as two deliverables of the suite do: PAR_NAMESPACE and PAR_VERSAO tell the builds apart.
#include <string>

#include "engine/report.h"
#include "frame/nrwBaseDllReg.h"

namespace vael::PAR_NAMESPACE {

class TTestePar : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TTestePar)

public:
    std::string Versao() override;
    void ImprimirInterno() override;
};

std::string TTestePar::Versao() { return PAR_VERSAO; }

// Leaves its version where the test can read it.
void TTestePar::ImprimirInterno() { Report->GetParams().SetValues("tImpresso", Versao()); }

}  // namespace vael::PAR_NAMESPACE

VAEL_REGISTER_REPORT(vael::PAR_NAMESPACE::TTestePar)

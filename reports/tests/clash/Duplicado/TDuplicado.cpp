// Built into two report modules that thus define the same class in the same namespace: linking
// both into one program must fail.
#include "engine/report.h"

namespace vael::Duplicado {

class TDuplicado : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TDuplicado)

public:
    std::string Versao() override;
};

std::string TDuplicado::Versao() { return DUPLICADO_VERSAO; }

}  // namespace vael::Duplicado

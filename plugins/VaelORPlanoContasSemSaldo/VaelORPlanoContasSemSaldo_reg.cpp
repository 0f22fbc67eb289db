// The plug-in's registered report class.
#include "frame/nrwBaseDllReg.h"
#include "VaelORPlanoContasSemSaldo.h"

VAEL_REGISTER_REPORT(vael::TVaelORPlanoContasSemSaldo)

// The plug-in's registered report class.
#include "frame/nrwBaseDllReg.h"
#include "VaelORLocalFisico.h"

VAEL_REGISTER_REPORT(vael::TVaelORLocalFisico)

// The VaelORPatrimonioIncluido plug-in: the frame with the deliverable's report class.
#include "VaelORPatrimonioIncluido.h"
#include "frame/nrwBaseDllReg.h"

VAEL_REGISTER_REPORT(vael::asset_objects::TVaelORPatrimonioIncluido)

// The VaelORConferenciaPatrimonio plug-in: the frame with the deliverable's report class.
#include "VaelORConferenciaPatrimonio.h"
#include "frame/nrwBaseDllReg.h"

VAEL_REGISTER_REPORT(vael::asset_objects::TVaelORConferenciaPatrimonio)

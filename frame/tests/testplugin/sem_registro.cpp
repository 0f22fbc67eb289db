// A plug-in whose registration names no class: its FClassDll stays empty.
#include "frame/nrwBaseDllReg.h"

korm::TnrwBaseDllClass nrwBaseDllReg::DeliverableClass() { return nullptr; }

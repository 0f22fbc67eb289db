// Parameter set, items and dialog controls.
#include "engine/report.h"

// The report engine as the reports see it. Each concept has its own header; this one gathers
// them for the report modules and the host.
#pragma once

#include "engine/basedll.h"
#include "engine/header.h"
#include "engine/label.h"
#include "engine/nrwreport.h"
#include "engine/params.h"
#include "engine/runscope.h"

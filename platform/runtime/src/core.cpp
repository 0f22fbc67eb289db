#include "runtime/core.h"

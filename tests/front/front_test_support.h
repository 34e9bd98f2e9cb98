// Forwarding header: the program-run helpers moved to the test support.
// The class table and ERP search tests still include them by this path;
// once they include "tests/support/program_run.h", this header goes.
#pragma once

#include "tests/support/program_run.h"

// Placeholder: the report-line interpreter is being written.
#include "dravolimetry.h"

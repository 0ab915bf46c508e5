#include "twinlattice/twinlattice.h"

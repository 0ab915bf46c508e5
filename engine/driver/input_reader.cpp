// Placeholder: the list-directed reader is being written.
#include "driver/driver.h"

// Fixture: reaches into data/ from grids/.
#include "orvex/data/StoreInt.h"

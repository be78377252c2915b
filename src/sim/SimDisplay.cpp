#include "SimDisplay.h"

#include "SimBackend.h"

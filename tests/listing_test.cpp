#include "phases.h"
#include <gtest/gtest.h>

// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The observatory list moved into the engine, which reads the stations'
// longitudes for the station-local nights itself.
#include "engine/stations/observatory_codes.h"

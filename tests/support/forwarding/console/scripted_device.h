// Forwarding header: the scripted keyboard lived in console/ before it moved
// to the test support. The model tests still include it by that path; once
// they include "tests/support/scripted_device.h", this header and the
// include directory that finds it (tests/CMakeLists.txt) go.
#pragma once

#include "tests/support/scripted_device.h"

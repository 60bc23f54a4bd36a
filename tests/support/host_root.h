// Where the firmware keeps calculators' files while tests run: a short
// folder of the test program's own under the system's temporary folder, so
// that paths stay within the host's path limit wherever the checkout lies.
// It is emptied and made the host file root again before each test
// (host_root_at_load.cpp, compiled into every test program that runs the
// firmware); a test that moves the root elsewhere puts this one back.
#pragma once

#include <string>

const std::string &TestHostRoot();

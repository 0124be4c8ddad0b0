#pragma once

class XvfbServer;

// The private Xvfb that the test's Qt application talks to; started by own_display_main.cpp before the
// application, and running for as long as the tests do.
extern XvfbServer* testServer;

// The protocol code wayland-scanner generates for KWin's fake input, built as C++ beside its header: declared
// extern there first, its interface keeps the external linkage the client needs.
#include "fake-input-client-protocol.h"
#include "fake-input-protocol.c"

// The one function of the connectivity probe library, shared by the library and the program that loads it.
#pragma once

#define LINKPROBE_FILE_NAME "libLinkprobe.so"
#define LINKPROBE_EXPORT_NAME "ComputerIsOnline"

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the computer has a working network connection, 0 when not or when the query fails.
// Keeps no state; safe to call from any thread.
__attribute__((visibility("default"))) unsigned char ComputerIsOnline(void);

typedef unsigned char (*ComputerIsOnlineFunction)(void);

#ifdef __cplusplus
}
#endif

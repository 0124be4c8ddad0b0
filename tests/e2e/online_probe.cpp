// A stand-in for the connectivity probe library that always answers "online", so that the program under
// test starts its notice timer whatever network the test machine has.
#include "probe/Linkprobe.h"

extern "C" unsigned char ComputerIsOnline(void)
{
    return 1;
}

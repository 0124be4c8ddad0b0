// A library in the probe's file name that lacks its export.
extern "C" __attribute__((visibility("default"))) unsigned char ComputerIsOffline(void)
{
    return 1;
}

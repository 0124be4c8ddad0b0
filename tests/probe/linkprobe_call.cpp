// Loads the probe library given on the command line, calls its export once and prints the answer (0 or 1).
#include "probe/Linkprobe.h"

#include <cstdio>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: linkprobe_call LIBRARY\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "linkprobe_call: %s\n", dlerror());
        return 3;
    }
    auto computerIsOnline = reinterpret_cast<ComputerIsOnlineFunction>(dlsym(library, LINKPROBE_EXPORT_NAME));
    if (computerIsOnline == nullptr) {
        std::fprintf(stderr, "linkprobe_call: no %s in %s\n", LINKPROBE_EXPORT_NAME, argv[1]);
        dlclose(library);
        return 4;
    }
    std::printf("%u\n", static_cast<unsigned>(computerIsOnline()));
    dlclose(library);
    return 0;
}

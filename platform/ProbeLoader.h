#pragma once

namespace Platform {

// Binds the connectivity probe library once at start.
class ProbeLoader {
public:
    enum class Result {
        LibraryMissing, // the library could not be loaded
        ExportMissing, // it loaded but lacks ComputerIsOnline; it has been unloaded again
        Offline, // ComputerIsOnline answered 0
        Online, // it answered non-zero
    };

    virtual ~ProbeLoader() = default;

    // Loads the library, calls ComputerIsOnline once and unloads the library again.
    virtual Result probe() = 0;
};

} // namespace Platform

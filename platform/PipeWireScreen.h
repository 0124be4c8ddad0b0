#pragma once

#include "core/capture/ScreenCastRules.h"
#include "platform/PortalScreenCast.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// The monitors' frames and the pointer from the PipeWire streams of a screen cast, read on a PipeWire thread
// of its own.
//
// The streams take shared-memory buffers only (memfd or plain memory, never DMA-BUF, which would need a GPU to
// read) in a 32-bit RGB order, and ask for cursor metadata with room for a bitmap of up to 1024 x 1024 (mutter
// sends none when the room is 256 x 256 or less). Of each batch of buffers only the newest frame is kept, and
// it is held, not copied: the desktop reuses it once the next frame arrives. Buffers with the cursor alone
// leave the frame as it was. The damage metadata of the frames tells which of them draw over the area the
// caller watches. Reads from other threads take the loop's lock, a few microseconds.
class PipeWireScreen {
public:
    // `changed` is called on the PipeWire thread after every new frame, pointer move or failure; it must
    // not call back into this object. Takes `pipeWireFd` (closed with the object).
    PipeWireScreen(int pipeWireFd, const std::vector<PortalScreenCast::Stream>& streams, std::function<void()> changed);
    ~PipeWireScreen();
    PipeWireScreen(const PipeWireScreen&) = delete;
    PipeWireScreen& operator=(const PipeWireScreen&) = delete;

    // Grows with every frame, pointer move and failure; cheap, from any thread.
    std::uint64_t serial() const { return m_serial.load(std::memory_order_acquire); }

    // Why the streams stopped (PipeWire ended, the desktop stopped the stream), nullopt while they run.
    std::optional<std::string> failure() const;
    // True once every stream has a frame.
    bool hasFrames() const;

    // The pointer on the virtual screen, nullopt while no stream shows it.
    std::optional<ScreenCastRules::Point> pointer() const;
    // The virtual screen: the monitors' frames placed as the desktop places them.
    ScreenCastRules::Rect screenArea() const;

    // True when the pointer moved or a frame drew over `watched` since the changes were last taken; the damage
    // the frames report (the whole frame where they report none) counts. What was found is forgotten, unless
    // `keepWhenChanged` and there was a change: then it waits for the next call (a listener's check).
    bool takeChanges(const ScreenCastRules::Rect& watched, bool keepWhenChanged = false);

    // The pixels of `area` as 0xFFRRGGBB, `area.width` to a line, black where no frame is; false (and nothing
    // written) when no stream has a frame yet.
    bool read(const ScreenCastRules::Rect& area, std::uint32_t* pixels) const;

    // The pointer and the pixels of `area` around it taken under one lock, so that they belong together.
    struct Look {
        std::optional<ScreenCastRules::Point> pointer;
        bool read = false;
    };
    // `area` is made from the pointer by `around`; `pixels` must hold area's pixels.
    Look lookAtPointer(const std::function<ScreenCastRules::Rect(ScreenCastRules::Point)>& around,
        std::vector<std::uint32_t>& pixels) const;

    struct Loop;

private:
    std::unique_ptr<Loop> m_loop;
    std::atomic<std::uint64_t> m_serial { 0 };
};

} // namespace Platform

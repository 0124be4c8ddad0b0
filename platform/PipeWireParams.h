#pragma once

#include <cstddef>
#include <cstdint>

struct spa_pod;
struct spa_hook;
struct pw_core;
struct pw_core_events;

namespace Platform::PipeWireParams {

// The parameters our screen streams offer and ask for, built into `space` (1 KiB is enough), and the one
// call of PipeWire's that is a macro too. Kept apart from the reader: these macros are C, compiled here with
// the warnings that C++ would add relaxed.

// The formats a screen stream takes: raw video, 32 bits a pixel in B, G, R or R, G, B order, any size and rate.
const spa_pod* videoFormats(std::uint8_t* space, std::size_t size);

// Once the format is settled: shared-memory buffers only, a header, cursor metadata with room for a bitmap
// of `cursorSide` x `cursorSide`, and up to 32 rectangles of damage. Fills `params` with BufferParamCount.
inline constexpr int BufferParamCount = 4;
void bufferParams(std::uint8_t* space, std::size_t size, int cursorSide, const spa_pod* params[BufferParamCount]);

// pw_core_add_listener, a macro of the same kind.
void addCoreListener(pw_core* core, spa_hook* listener, const pw_core_events* events, void* data);

} // namespace Platform::PipeWireParams

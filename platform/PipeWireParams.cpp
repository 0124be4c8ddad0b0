/*
 * Builds the SPA pods with which a screen stream negotiates: first the formats it takes, then the
 * buffers and metadata it wants. The pods are written into the caller's space and the pointers
 * handed out point into it, so that space must last until PipeWire has been given them.
 */
#include "platform/PipeWireParams.h"

#include <pipewire/core.h>
#include <spa/buffer/buffer.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>

namespace Platform::PipeWireParams {

namespace {

std::int32_t cursorMetaSize(int side)
{
    // A cursor record, a bitmap record and then the pixels at 4 bytes each: a side of 64 adds 64 x
    // 64 x 4 = 16384 bytes to the two records.
    return static_cast<std::int32_t>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + side * side * 4;
}

} // namespace

const spa_pod* videoFormats(std::uint8_t* space, std::size_t size)
{
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, static_cast<std::uint32_t>(size));
    spa_rectangle defaultSize = SPA_RECTANGLE(1920, 1080);
    spa_rectangle smallest = SPA_RECTANGLE(1, 1);
    spa_rectangle largest = SPA_RECTANGLE(16384, 16384);
    spa_fraction defaultRate = SPA_FRACTION(60, 1);
    // A rate of 0/1 is how a source of variable rate describes itself, so the range has to start
    // there to match one.
    spa_fraction slowest = SPA_FRACTION(0, 1);
    spa_fraction fastest = SPA_FRACTION(1000, 1);
    // The first value of a choice is its default, and an enum lists it again among the
    // alternatives: the count 5 stands for four formats.
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_Format,
        SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
            SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &smallest, &largest),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &slowest, &fastest)));
}

void bufferParams(std::uint8_t* space, std::size_t size, int cursorSide, const spa_pod* params[BufferParamCount])
{
    // One builder writes the four pods one behind another, so each entry of params points at its
    // own part of the same space.
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, static_cast<std::uint32_t>(size));
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamBuffers,
        SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType, SPA_POD_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
    params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamMeta,
        SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size,
        SPA_POD_Int(static_cast<std::int32_t>(sizeof(spa_meta_header)))));
    params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamMeta,
        SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
        SPA_POD_CHOICE_RANGE_Int(cursorMetaSize(64), cursorMetaSize(1), cursorMetaSize(cursorSide))));
    const auto regions = [](int count) { return static_cast<std::int32_t>(sizeof(spa_meta_region)) * count; };
    params[3] = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamMeta,
        SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoDamage), SPA_PARAM_META_size,
        SPA_POD_CHOICE_RANGE_Int(regions(16), regions(1), regions(32))));
}

void addCoreListener(pw_core* core, spa_hook* listener, const pw_core_events* events, void* data)
{
    pw_core_add_listener(core, listener, events, data);
}

} // namespace Platform::PipeWireParams

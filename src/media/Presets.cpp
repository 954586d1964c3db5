/*
 * Fixed tables of encoding and capture settings, looked up by index; every lookup clamps the
 * index, so an out-of-range value picks the first or last entry.
 */
#include "media/Presets.h"

#include <algorithm>

namespace media {

namespace PresetsDetail {

// Each row's key-frame interval is three times its frame rate, so 24 fps gives 72.
constexpr EncodingPreset kEncoding[kEncodingPresetCount] = {
    {15, 45, 600000},  {15, 45, 800000},  {24, 72, 800000},  {30, 90, 800000},
    {15, 45, 1000000}, {24, 72, 1000000}, {30, 90, 1200000}, {30, 90, 1500000},
};

constexpr CapturePreset kCapture[kCapturePresetCount] = {
    {15, CapturePreset::Quality::Low},
    {24, CapturePreset::Quality::Medium},
    {30, CapturePreset::Quality::High},
};

} // namespace PresetsDetail

int clampEncodingPreset(int index)
{
    return std::clamp(index, 0, kEncodingPresetCount - 1);
}

const EncodingPreset& encodingPreset(int index)
{
    return PresetsDetail::kEncoding[clampEncodingPreset(index)];
}

const CapturePreset& capturePreset(int index)
{
    return PresetsDetail::kCapture[std::clamp(index, 0, kCapturePresetCount - 1)];
}

} // namespace media

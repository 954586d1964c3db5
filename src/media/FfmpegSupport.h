#pragma once
#include <QString>
#include <utility>
#include <vector>

namespace media::ffmpegSupport {

// Once per process: FFmpeg logs errors only (its info lines would flood the console) and the network
// layer is initialised.
void init();
QString errorText(int code);
// The libx264 options of the publisher besides profile, level, rates and key-frame interval.
// The benchmark gives the same ones to the command-line tool.
std::vector<std::pair<const char*, const char*>> x264Options();

} // namespace media::ffmpegSupport

// The playing time of a RIFF wave file, read from its header: the length of
// its "data" chunk divided by the byte rate of its "fmt " chunk.
#pragma once

#include <string>

// Seconds; 0 for text that is no wave file, lacks either chunk or has no byte rate.
float WaveDuration(const std::string &bytes);

// The compiler's side of the packed number forms: a float to a 16-bit float, a
// unit quaternion to 48 bits, a vector to three 16-bit floats, and a channel of
// per-frame values to a run-length value stream.
#pragma once

#include "game_shared/studio/studiopackedforms.h"

#include <cstdint>
#include <vector>

// Rounded to the nearest; values beyond the largest 16-bit float keep it, and
// values too small for its exponents become 0.
Float16 EncodeFloat16(float flValue);
CompressedQuaternion48 EncodeQuaternion48(const Quaternion &q);
CompressedVector48 EncodeVector48(const Vector &v);
// Runs of at most 255 frames, each a head and its values.
std::vector<std::int16_t> EncodeValueStream(const std::vector<std::int16_t> &values);

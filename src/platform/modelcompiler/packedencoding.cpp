/*
 * Turns full-size numbers into the packed forms by integer steps: floats by rounding and cutting
 * their bits, quaternions by scaling and shifting into unsigned ranges, and value channels by
 * cutting them into runs. Out-of-range input is held at the nearest end of its range.
 */
#include "packedencoding.h"

#include "ostrum1/mathlib/quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The difference of the two exponent biases, 127 - 15.
constexpr std::uint32_t EXPONENT_REBIAS = 112;
constexpr std::uint32_t LARGEST_EXPONENT = 31;
// Half of the lowest mantissa bit that is kept, since 13 bits are dropped.
constexpr std::uint32_t ROUNDING = 0x1000;
constexpr int MAX_RUN = 255;

std::uint16_t Scaled(float flValue, float flScale, int nOffset, int nMax)
{
	const long nScaled = std::lround(flValue * flScale) + nOffset;
	// A component of exactly 1 would give 65536; the clamp makes it 65535.
	return static_cast<std::uint16_t>(std::clamp<long>(nScaled, 0, nMax));
}
} // namespace

Float16 EncodeFloat16(float flValue)
{
	std::uint32_t bits;
	std::memcpy(&bits, &flValue, sizeof(bits));
	const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
	// A carry out of the mantissa runs into the exponent, which is the right result. 1.0 has
	// exponent 127, so it becomes 15 and the packed value is 0x3C00.
	const std::uint32_t magnitude = (bits & 0x7FFFFFFFu) + ROUNDING;
	const std::uint32_t exponent8 = magnitude >> 23;
	if (exponent8 <= EXPONENT_REBIAS)
		return Float16{sign};
	// Exponent 31 counts as an ordinary one here; infinity also ends as the largest value.
	if (exponent8 - EXPONENT_REBIAS > LARGEST_EXPONENT)
		return Float16{static_cast<std::uint16_t>(sign | 0x7FFFu)};
	const std::uint32_t exponent = exponent8 - EXPONENT_REBIAS;
	const std::uint32_t mantissa = (magnitude >> 13) & 0x3FFu;
	return Float16{static_cast<std::uint16_t>(sign | (exponent << 10) | mantissa)};
}

CompressedQuaternion48 EncodeQuaternion48(const Quaternion &q)
{
	Quaternion unit = q;
	QuaternionNormalize(unit);
	CompressedQuaternion48 out;
	out.m_nX = Scaled(unit.x, 32768.0f, 32768, 0xFFFF);
	out.m_nY = Scaled(unit.y, 32768.0f, 32768, 0xFFFF);
	out.m_nZW = Scaled(unit.z, 16384.0f, 16384, 0x7FFF);
	// The top bit keeps the sign of w, whose size follows from the unit length.
	if (unit.w < 0.0f)
		out.m_nZW |= 0x8000u;
	return out;
}

CompressedVector48 EncodeVector48(const Vector &v)
{
	return CompressedVector48{EncodeFloat16(v.x), EncodeFloat16(v.y), EncodeFloat16(v.z)};
}

std::vector<std::int16_t> EncodeValueStream(const std::vector<std::int16_t> &values)
{
	std::vector<std::int16_t> stream;
	// 600 values become runs of 255, 255 and 90, so 603 shorts with the heads.
	for (size_t nStart = 0; nStart < values.size(); nStart += MAX_RUN)
	{
		const size_t nRun = std::min<size_t>(MAX_RUN, values.size() - nStart);
		StudioAnimValue_t head;
		head.m_Num.m_nValid = static_cast<std::uint8_t>(nRun);
		head.m_Num.m_nTotal = static_cast<std::uint8_t>(nRun);
		stream.push_back(head.m_nValue);
		stream.insert(stream.end(), values.begin() + static_cast<long>(nStart),
					  values.begin() + static_cast<long>(nStart + nRun));
	}
	return stream;
}

/*
 * Widens packed floats, vectors and quaternions to single precision; the quaternion's w isn't
 * stored but rebuilt from unit length.
 */
#include "game_shared/studio/studiopackedforms.h"

#include <cmath>
#include <cstring>

namespace
{
// The distance between the single and the half exponent biases.
constexpr std::uint32_t EXPONENT_REBIAS = 112;
} // namespace

float Float16::Decode() const
{
	const std::uint32_t sign = (m_nBits >> 15) & 0x1u;
	const std::uint32_t exponent = (m_nBits >> 10) & 0x1Fu;
	const std::uint32_t mantissa = m_nBits & 0x3FFu;
	// Exponent 15 becomes 127, so 1.0 stays 1.0; zero isn't rebiased, which keeps zero a zero.
	const std::uint32_t exponent8 = exponent ? exponent + EXPONENT_REBIAS : 0;
	const std::uint32_t bits = (sign << 31) | (exponent8 << 23) | (mantissa << 13);
	float value;
	std::memcpy(&value, &bits, sizeof(value));
	return value;
}

Quaternion CompressedQuaternion48::Decode() const
{
	// The stored words are offset: 32768 reads as 0 and 49152 as 0.5.
	const float x = (static_cast<int>(m_nX) - 32768) * (1.0f / 32768.0f);
	const float y = (static_cast<int>(m_nY) - 32768) * (1.0f / 32768.0f);
	const float z = (static_cast<int>(m_nZW & 0x7FFF) - 16384) * (1.0f / 16384.0f);
	const float wSquared = 1.0f - x * x - y * y - z * z;
	// Rounding can push the squares' sum past 1; w is then 0, not NaN.
	float w = wSquared > 0.0f ? std::sqrt(wSquared) : 0.0f;
	if (m_nZW & 0x8000)
		w = -w;
	return Quaternion(x, y, z, w);
}

Vector CompressedVector48::Decode() const
{
	return Vector(m_X.Decode(), m_Y.Decode(), m_Z.Decode());
}

// The packed number forms of model files: the 16-bit float, the 48-bit
// quaternion and vector, and the run-length value stream entry. Each is read in
// place from the file image, so their layouts are fixed.
#pragma once

#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

// A 16-bit float (sign bit 15, 5-bit exponent in bits 10 to 14, 10-bit
// mantissa). Its largest exponent is a plain finite exponent, and a zero
// exponent widens to a zero or a tiny single denormal (mantissa * 2^-136).
struct Float16
{
	std::uint16_t m_nBits;

	float Decode() const;
};
static_assert(sizeof(Float16) == 2);

// A unit quaternion in three words: x and y over 32768, z in the low 15 bits
// of the third word over 16384; bit 15 of the third word makes w negative.
struct CompressedQuaternion48
{
	std::uint16_t m_nX;
	std::uint16_t m_nY;
	std::uint16_t m_nZW;

	Quaternion Decode() const;
};
static_assert(sizeof(CompressedQuaternion48) == 6);

// A vector of three Float16, x then y then z.
struct CompressedVector48
{
	Float16 m_X;
	Float16 m_Y;
	Float16 m_Z;

	Vector Decode() const;
};
static_assert(sizeof(CompressedVector48) == 6);

// One 16-bit entry of a run-length value stream: the head of a run (the number
// of values that follow, then the number of frames the run covers) or a value.
union StudioAnimValue_t
{
	struct
	{
		std::uint8_t m_nValid;
		std::uint8_t m_nTotal;
	} m_Num;
	std::int16_t m_nValue;
};
static_assert(sizeof(StudioAnimValue_t) == 2);

// The packed number forms of model files decode as the file format defines
// them: the 16-bit float without infinities, and the 48-bit quaternion whose
// w takes its sign from the top bit of the third word.
#include "game_shared/studio/studiopackedforms.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
TEST(StudioPackedForms, Float16DecodesByWideningItsFields)
{
	struct Case
	{
		std::uint16_t m_nBits;
		float m_flValue;
	};
	const Case cases[] = {
		{0x3C00, 1.0f},
		{0xC000, -2.0f},
		{0x7BFF, 65504.0f},
		{0x7C00, 65536.0f}, // the largest exponent stays finite
		{0xFC00, -65536.0f},
		{0x3555, 0.333251953125f},
		{0x0000, 0.0f},
		{0x0001, std::ldexp(1.0f, -136)}, // a zero exponent: mantissa * 2^-136
		{0x03FF, std::ldexp(1023.0f, -136)},
	};
	for (const Case &c : cases)
		EXPECT_EQ(Float16{c.m_nBits}.Decode(), c.m_flValue) << std::hex << c.m_nBits;
}

TEST(StudioPackedForms, Float16OfTheSmallestMantissaIsASingleDenormal)
{
	const float flTiny = Float16{0x0001}.Decode();
	EXPECT_EQ(std::fpclassify(flTiny), FP_SUBNORMAL);
	EXPECT_NEAR(flTiny, 1.1479e-41f, 0.0001e-41f);
	EXPECT_NE(flTiny, std::ldexp(1.0f, -24)) << "not the half-precision value";
	EXPECT_TRUE(std::isfinite(Float16{0x7FFF}.Decode()));
}

TEST(StudioPackedForms, CompressedQuaternionTakesTheSignOfWFromBit15)
{
	struct Case
	{
		CompressedQuaternion48 m_Packed;
		Quaternion m_Expected;
	};
	const Case cases[] = {
		{{0x8000, 0x8000, 0x4000}, Quaternion(0.0f, 0.0f, 0.0f, 1.0f)},
		{{0x8000, 0x8000, 0xC000}, Quaternion(0.0f, 0.0f, 0.0f, -1.0f)},
		{{0xC000, 0x8000, 0x4000}, Quaternion(0.5f, 0.0f, 0.0f, std::sqrt(0.75f))},
		{{0x8000, 0x4000, 0x6000}, Quaternion(0.0f, -0.5f, 0.5f, std::sqrt(0.5f))},
		{{0x8000, 0x8000, 0x0000}, Quaternion(0.0f, 0.0f, -1.0f, 0.0f)},
	};
	for (const Case &c : cases)
	{
		const Quaternion q = c.m_Packed.Decode();
		for (int i = 0; i < 4; ++i)
			EXPECT_FLOAT_EQ(q[i], c.m_Expected[i]) << c.m_Packed.m_nX << " " << c.m_Packed.m_nY << " " << c.m_Packed.m_nZW;
	}
}

TEST(StudioPackedForms, CompressedQuaternionBeyondTheUnitSphereHasAZeroW)
{
	const Quaternion q = CompressedQuaternion48{0x0000, 0x0000, 0x0000}.Decode();
	EXPECT_EQ(q.x, -1.0f);
	EXPECT_EQ(q.y, -1.0f);
	EXPECT_EQ(q.z, -1.0f);
	EXPECT_EQ(q.w, 0.0f);
}

TEST(StudioPackedForms, CompressedVectorIsThreeFloat16)
{
	const Vector v = CompressedVector48{{0x3C00}, {0xC000}, {0x7BFF}}.Decode();
	EXPECT_EQ(v, Vector(1.0f, -2.0f, 65504.0f));
}
} // namespace

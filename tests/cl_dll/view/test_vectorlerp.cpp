// VectorLerp: (1 - t) a + t b per component, written to out and returned.
#include "cl_dll/view/vectorlerp.h"

#include <gtest/gtest.h>

namespace
{
// At t 0.25 x is 0.75 * 2 + 0.25 * 6 = 3. At t 2 it is -2 + 12 = 10, past b, so t is not clamped.
TEST(VectorLerpTest, GivesThePointThatFractionOfTheWay)
{
	const Vector a(2.0f, -4.0f, 10.0f);
	const Vector b(6.0f, 4.0f, -30.0f);
	const struct
	{
		float m_flT;
		Vector m_vecExpected;
	} cases[] = {
		{0.0f, a},
		{1.0f, b},
		{0.5f, Vector(4.0f, 0.0f, -10.0f)},
		{0.25f, Vector(3.0f, -2.0f, 0.0f)},
		{2.0f, Vector(10.0f, 12.0f, -70.0f)},
	};
	for (const auto &c : cases)
	{
		// Starts at values no case expects, so a component left unwritten shows.
		Vector out(99.0f, 99.0f, 99.0f);
		const Vector &result = VectorLerp(out, c.m_flT, a, b);
		EXPECT_EQ(&result, &out) << "t " << c.m_flT;
		EXPECT_EQ(out, c.m_vecExpected) << "t " << c.m_flT;
	}
}

TEST(VectorLerpTest, OutMayBeEitherEnd)
{
	Vector a(0.0f, 8.0f, 16.0f);
	const Vector b(8.0f, 0.0f, 16.0f);
	VectorLerp(a, 0.75f, a, b);
	EXPECT_EQ(a, Vector(6.0f, 2.0f, 16.0f));
	Vector c(8.0f, 8.0f, 8.0f);
	const Vector d(0.0f, 0.0f, 0.0f);
	VectorLerp(c, 0.5f, d, c);
	EXPECT_EQ(c, Vector(4.0f, 4.0f, 4.0f));
}

// The form a + t (b - a) would fail here: in floats 1 - 1e8 rounds to -1e8, so x would come out as
// 0 instead of 1.
TEST(VectorLerpTest, TheEndsComeOutExactlyWhateverTheDistance)
{
	const Vector far(1.0e8f, -1.0e8f, 3.0f);
	const Vector near(1.0f, 2.0f, 3.0f);
	Vector out;
	EXPECT_EQ(VectorLerp(out, 1.0f, far, near), near);
	EXPECT_EQ(VectorLerp(out, 0.0f, near, far), near);
}
} // namespace

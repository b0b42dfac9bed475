// Keyframe interpolation: easing curves, the shared linear and Catmull-Rom
// position interpolators, rotation keys and the factory by index.
#include "ostrum1/keyframe/keyframe.h"

#include "ostrum1/mathlib/quaternionconversion.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// One sample of a curve: the curve's index, the time put in and the value expected back.
struct CurveCase
{
	int m_iCurve;
	float m_flT;
	float m_flValue;
};

class KeyframeCurves : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(KeyframeCurves, Evaluate)
{
	// Starts outside the 0 to 1 range of the expected values, so a result that was never written
	// can't pass.
	float flValue = -1.0f;
	ASSERT_TRUE(EvaluateCurve(GetParam().m_flT, GetParam().m_iCurve, &flValue));
	EXPECT_NEAR(flValue, GetParam().m_flValue, 1e-6f);
}

// Curve 0 returns t itself. Curve 1 follows (1 - cos(pi * t)) / 2, so t = 0.25 gives (1 -
// 0.70710678) / 2 = 0.14644661. Curve 2 is t * t, so 0.5 gives 0.25.
INSTANTIATE_TEST_SUITE_P(Curves, KeyframeCurves,
						 ::testing::Values(CurveCase{0, 0.3f, 0.3f}, CurveCase{1, 0.0f, 0.0f}, CurveCase{1, 0.5f, 0.5f},
										   CurveCase{1, 1.0f, 1.0f}, CurveCase{1, 0.25f, 0.14644661f},
										   CurveCase{2, 0.5f, 0.25f}));

TEST(KeyframeCurves, NamesAndIndexLimits)
{
	EXPECT_EQ(GetCurveCount(), 3);
	const char *pszName = nullptr;
	ASSERT_TRUE(GetCurveName(1, &pszName));
	EXPECT_STREQ(pszName, "Accel/Deaccel (cosine)");
	ASSERT_TRUE(GetCurveName(0, &pszName));
	EXPECT_STREQ(pszName, "Linear");
	ASSERT_TRUE(GetCurveName(2, &pszName));
	EXPECT_STREQ(pszName, "Accel (time*time)");

	// Indices 0 to 2 are valid. One past the end and -1 are both refused, and a refused evaluation
	// leaves the output at 7.
	float flValue = 7.0f;
	EXPECT_FALSE(GetCurveName(3, &pszName));
	EXPECT_FALSE(GetCurveName(-1, &pszName));
	EXPECT_FALSE(EvaluateCurve(0.5f, 3, &flValue));
	EXPECT_FALSE(EvaluateCurve(0.5f, -1, &flValue));
	EXPECT_EQ(flValue, 7.0f);
}

// Indices 0 and 1 hand out the same object on every call, while index 2 makes a new rope that the
// caller has to release.
TEST(PositionInterpolators, FactoryGivesSharedObjectsAndNewRopes)
{
	EXPECT_EQ(GetPositionInterpolatorCount(), 3);
	EXPECT_EQ(CreatePositionInterpolator(0), CreatePositionInterpolator(0));
	EXPECT_EQ(CreatePositionInterpolator(1), CreatePositionInterpolator(1));
	EXPECT_EQ(CreatePositionInterpolator(3), nullptr);
	EXPECT_EQ(CreatePositionInterpolator(-1), nullptr);

	IPositionInterpolator *pFirst = CreatePositionInterpolator(2);
	IPositionInterpolator *pSecond = CreatePositionInterpolator(2);
	EXPECT_NE(pFirst, pSecond);
	pFirst->Release();
	pSecond->Release();

	// The expected minimum and maximum are the key range an interpolator works from, relative to
	// the segment's start: Linear needs keys 0 and 1, the spline also needs a neighbour on each
	// side, -1 and 2.
	struct Details
	{
		int m_iIndex;
		const char *m_pszName;
		int m_nMin, m_nMax;
	};
	for (const Details &expected : {Details{0, "Linear", 0, 1}, Details{1, "Catmull-Rom Spline", -1, 2}, Details{2, "Rope", 0, 1}})
	{
		IPositionInterpolator *pInterpolator = CreatePositionInterpolator(expected.m_iIndex);
		const char *pszName = nullptr;
		// 99 matches none of the expected limits, so GetDetails has to write both.
		int nMin = 99, nMax = 99;
		pInterpolator->GetDetails(&pszName, &nMin, &nMax);
		EXPECT_STREQ(pszName, expected.m_pszName);
		EXPECT_EQ(nMin, expected.m_nMin);
		EXPECT_EQ(nMax, expected.m_nMax);
		EXPECT_FALSE(pInterpolator->ProcessKey("Speed", "1"));
		// Called for the shared objects too, which must survive it: later tests get the same ones
		// from the factory and go on using them.
		pInterpolator->Release();
	}
}

TEST(PositionInterpolators, LinearRunsFromKeyZeroToKeyOne)
{
	IPositionInterpolator *pLinear = CreatePositionInterpolator(0);
	pLinear->SetKeyPosition(0, Vector(0.0f, 0.0f, 0.0f));
	pLinear->SetKeyPosition(1, Vector(10.0f, 0.0f, 0.0f));
	// A key outside the linear range must not disturb keys 0 and 1; the result at 0.25 is still
	// 0.25 * 10 = 2.5.
	pLinear->SetKeyPosition(7, Vector(99.0f, 99.0f, 99.0f));
	Vector vecPos;
	pLinear->InterpolatePosition(0.25f, vecPos);
	EXPECT_EQ(vecPos, Vector(2.5f, 0.0f, 0.0f));
	// A rope setting has no effect on the linear interpolator, so t = 1 still lands on key 1.
	pLinear->ProcessKey("Slack", "150");
	pLinear->InterpolatePosition(1.0f, vecPos);
	EXPECT_EQ(vecPos, Vector(10.0f, 0.0f, 0.0f));
}

TEST(PositionInterpolators, CatmullRomPassesThroughTheInnerKeys)
{
	// Both shared interpolators write the one key table.
	IPositionInterpolator *pSpline = CreatePositionInterpolator(1);
	// Key 0 is set through the linear object and read back through the spline, which works only
	// while the two share their keys.
	IPositionInterpolator *pLinear = CreatePositionInterpolator(0);
	pSpline->SetKeyPosition(-1, Vector(-5.0f, 3.0f, 0.0f));
	pLinear->SetKeyPosition(0, Vector(0.0f, 0.0f, 0.0f));
	pSpline->SetKeyPosition(1, Vector(10.0f, 2.0f, 1.0f));
	pSpline->SetKeyPosition(2, Vector(12.0f, 9.0f, -4.0f));

	Vector vecPos;
	pSpline->InterpolatePosition(0.0f, vecPos);
	EXPECT_EQ(vecPos, Vector(0.0f, 0.0f, 0.0f));
	pSpline->InterpolatePosition(1.0f, vecPos);
	EXPECT_NEAR(vecPos.x, 10.0f, 1e-5f);
	EXPECT_NEAR(vecPos.y, 2.0f, 1e-5f);
	EXPECT_NEAR(vecPos.z, 1.0f, 1e-5f);

	// Evenly spaced keys on a line give evenly spaced points.
	for (int iKey = -1; iKey <= 2; ++iKey)
		pSpline->SetKeyPosition(iKey, Vector(10.0f * iKey, 0.0f, 0.0f));
	// With x at -10, 0, 10 and 20 the Catmull-Rom weights at the middle are -1/16, 9/16, 9/16 and
	// -1/16, giving (10 + 0 + 90 - 20) / 16 = 5.
	pSpline->InterpolatePosition(0.5f, vecPos);
	EXPECT_NEAR(vecPos.x, 5.0f, 1e-5f);
}

// Rotation goes through free functions instead of an object. The one interpolator has index 0, and
// half way between yaw 0 and yaw 90 it gives yaw 45.
TEST(RotationInterpolator, SlerpsBetweenKeysZeroAndOne)
{
	EXPECT_EQ(GetRotationInterpolatorCount(), 1);
	const char *pszName = nullptr;
	int nMin = 99, nMax = 99;
	ASSERT_TRUE(GetRotationInterpolatorDetails(0, &pszName, &nMin, &nMax));
	EXPECT_STREQ(pszName, "Linear");
	EXPECT_EQ(nMin, 0);
	EXPECT_EQ(nMax, 1);
	EXPECT_FALSE(GetRotationInterpolatorDetails(1, &pszName, &nMin, &nMax));

	Quaternion from, to;
	AnglesToQuaternion(QAngle(0.0f, 0.0f, 0.0f), from);
	AnglesToQuaternion(QAngle(0.0f, 90.0f, 0.0f), to);
	ASSERT_TRUE(SetKeyRotation(0, from));
	ASSERT_TRUE(SetKeyRotation(1, to));

	Quaternion half;
	ASSERT_TRUE(InterpolateRotation(0.5f, 0, half));
	QAngle angles;
	QuaternionToAngles(half, angles);
	EXPECT_NEAR(angles.y, 45.0f, 1e-3f);
	EXPECT_NEAR(angles.x, 0.0f, 1e-3f);

	// A time outside 0 to 1 is refused, not clamped, and so is an interpolator index past the
	// last. Each refusal leaves the output as it was.
	Quaternion untouched(9.0f, 9.0f, 9.0f, 9.0f);
	EXPECT_FALSE(InterpolateRotation(-0.1f, 0, untouched));
	EXPECT_FALSE(InterpolateRotation(1.1f, 0, untouched));
	EXPECT_FALSE(InterpolateRotation(0.5f, 1, untouched));
	EXPECT_EQ(untouched, Quaternion(9.0f, 9.0f, 9.0f, 9.0f));
}

// Keys -3 to 3 are accepted, and 4 and -4 are the first refused on each side.
TEST(RotationInterpolator, KeysOutsideTheTableAreRefused)
{
	Quaternion identity(0.0f, 0.0f, 0.0f, 1.0f);
	// The keys outlive a single test, so both ends are set here and not taken as another test left
	// them.
	SetKeyRotation(0, identity);
	SetKeyRotation(1, identity);
	// The refused keys hold a half turn about x, not the identity. Had one been written over key 0
	// or 1, the interpolation at the end would no longer give the identity.
	EXPECT_FALSE(SetKeyRotation(4, Quaternion(1.0f, 0.0f, 0.0f, 0.0f)));
	EXPECT_FALSE(SetKeyRotation(-4, Quaternion(1.0f, 0.0f, 0.0f, 0.0f)));
	EXPECT_TRUE(SetKeyRotation(-3, identity));
	EXPECT_TRUE(SetKeyRotation(3, identity));

	Quaternion out;
	ASSERT_TRUE(InterpolateRotation(0.5f, 0, out));
	EXPECT_EQ(out, identity);
}
} // namespace

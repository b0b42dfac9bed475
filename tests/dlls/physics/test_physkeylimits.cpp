// The limits of physics keys: a value within its range is kept without a
// word, one beyond is taken at the nearest end (no number at all counts as 0)
// with one warning naming the entity and the key, and a push is held in
// proportion however far beyond the float range its square would lie.
#include "physicsmotionfixture.h"

#include "dlls/physics/props/physkeylimits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
class PhysKeyLimitsTest : public PhysicsMotionTest
{
protected:
	void SetUp() override
	{
		PhysicsMotionTest::SetUp();
		m_pEntity = Spawn<CBaseEntity>("info_target", {{"targetname", "anchor"}});
		ASSERT_NE(m_pEntity, nullptr);
	}

	CBaseEntity *m_pEntity = nullptr;
};
} // namespace

TEST_F(PhysKeyLimitsTest, AKeyBeyondItsRangeIsTakenAtTheNearestEndWithOneWarning)
{
	struct KeyCase
	{
		const char *pszWhat;
		float value;
		float expected;
		bool warned;
	};
	const float inf = std::numeric_limits<float>::infinity();
	const KeyCase cases[] = {
		{"within", 12.5f, 12.5f, false},
		{"at the top", 100.0f, 100.0f, false},
		{"above", 1e38f, 100.0f, true},
		{"below", -7.0f, -2.0f, true},
		{"infinite", inf, 100.0f, true},
		{"no number", std::nanf(""), 0.0f, true},
	};
	for (const KeyCase &c : cases)
	{
		SCOPED_TRACE(c.pszWhat);
		testsupport::CSpewCapture capture;
		EXPECT_EQ(PhysKeyWithin(*m_pEntity, "speed", c.value, -2.0f, 100.0f), c.expected);
		const std::string text = capture.Text();
		EXPECT_EQ(testsupport::CountOf(text, "info_target \"anchor\": \"speed\""), c.warned ? 1 : 0) << text;
		EXPECT_EQ(testsupport::CountOf(text, "lies beyond what a save holds"), c.warned ? 1 : 0) << text;
	}
}

TEST_F(PhysKeyLimitsTest, APushIsHeldInProportionWhereverItsSizeLies)
{
	struct PushCase
	{
		const char *pszWhat;
		float value;
		Vector linear;
		Vector angular;
		float expected;
	};
	const PushCase cases[] = {
		{"within", 100.0f, Vector(1000, 0, 0), Vector(0, 0, 10), 100.0f},
		{"too hard a push", 1e38f, Vector(3, 0, 4), Vector(0, 0, 0), PHYSKEY_HARDEST_PUSH / 5.0f},
		{"too hard a turn", -1e20f, Vector(0, 0, 0), Vector(0, 2, 0), -PHYSKEY_HARDEST_TURN / 2.0f},
		{"a push per unit beyond the float range squared", 2.0f, Vector(1e30f, 1e30f, 0), Vector(0, 0, 0),
		 static_cast<float>(PHYSKEY_HARDEST_PUSH / (1e30 * std::sqrt(2.0)))},
		{"no number", std::nanf(""), Vector(1, 0, 0), Vector(0, 0, 0), 0.0f},
		{"no push at all", 1e38f, Vector(0, 0, 0), Vector(0, 0, 0), 1e38f},
	};
	for (const PushCase &c : cases)
	{
		SCOPED_TRACE(c.pszWhat);
		const float taken = PhysPushWithin(*m_pEntity, "force", c.value, c.linear, c.angular);
		EXPECT_NEAR(taken, c.expected, std::fabs(c.expected) * 1e-5f);
	}
}

TEST_F(PhysKeyLimitsTest, ABodysMomentsOfInertiaAreHeldAndTheKeyScaledAlike)
{
	IPhysicsObject *pBody = LooseBody(Vector(0, 0, 100), 10.0f);
	const Vector unit = pBody->GetInertia();
	// Made with a multiplier of 1: asked for 1e3, within; asked for 1e30, held.
	EXPECT_EQ(PhysInertiaWithin(*m_pEntity, "inertiascale", 1e3f, 1.0f, pBody), 1e3f);
	EXPECT_EQ(pBody->GetInertia(), unit) << "moments within are left alone";

	pBody->SetInertia(unit * 1e12f);
	const float largest = std::max({unit.x, unit.y, unit.z}) * 1e12f;
	const float most = PHYSKEY_MOST_INERTIA_PER_KG * pBody->GetMass();
	ASSERT_GT(largest, most);
	testsupport::CSpewCapture capture;
	const float taken = PhysInertiaWithin(*m_pEntity, "inertiascale", 1e12f, 1e12f, pBody);
	EXPECT_NEAR(taken, 1e12f * most / largest, 1e12f * most / largest * 1e-4f);
	const Vector held = pBody->GetInertia();
	EXPECT_NEAR(std::max({held.x, held.y, held.z}), most, most * 1e-4f);
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "\"inertiascale\" 1e+12 lies beyond"), 1) << capture.Text();
	EXPECT_EQ(PhysInertiaMultiplierWithin(1e38f), PHYSKEY_MOST_INERTIA_PER_KG);
	EXPECT_EQ(PhysInertiaMultiplierWithin(2.0f), 2.0f);
}

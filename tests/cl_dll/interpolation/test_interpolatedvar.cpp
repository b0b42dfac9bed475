// The interpolated variables: which samples bracket a target time, the
// three-sample curve, extrapolation and its cap, the stop at zero-time samples,
// angles the short way round, the history's bounds and copying.
#include "cl_dll/clientframework/interpolation/interpolatedvar.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/curves.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
// A watched origin and angles with their variables, on a client clock the test sets.
class InterpolatedVarTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		g_pFrameState = &m_Globals;
		g_flLastPacketTimestamp = 0.0f;
		m_Origin.Setup(&m_vecOrigin, HISTORY_ON_SIMULATION);
		m_Angles.Setup(&m_angRotation, HISTORY_ON_SIMULATION);
	}
	void TearDown() override
	{
		g_pFrameState = nullptr;
		cl_extrapolate_amount.Revert();
	}

	// Records the origin x (and, when given, yaw) as received at the time.
	void Receive(float time, float x, float yaw = 0.0f)
	{
		m_Globals.m_flCurTime = time;
		g_flLastPacketTimestamp = time;
		m_vecOrigin.Init(x, 0.0f, 0.0f);
		m_angRotation.Init(0.0f, yaw, 0.0f);
		m_Origin.NoteChanged(time);
		m_Angles.NoteChanged(time);
	}

	// The change time of a pool entry; -1 for none.
	static float SampleTime(unsigned short i)
	{
		return i == 0xFFFF ? -1.0f : CInterpolatedVarPool<CInterpolatedVar<Vector>::Entry_t>::Get()[i].m_flChangeTime;
	}

	CSharedFrameState m_Globals;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angRotation{0.0f, 0.0f, 0.0f};
	CInterpolatedVar<Vector> m_Origin{"m_iv_vecOrigin"};
	CInterpolatedVar<QAngle> m_Angles{"m_iv_angRotation"};
};

TEST_F(InterpolatedVarTest, ThreeSamplesAroundTheTargetTakeTheHermiteCurve)
{
	struct Case
	{
		const char *name;
		float oldestTime;
		float p0; // the oldest value as the curve sees it
	};
	// An oldest sample twice as far back is first moved halfway toward the older one.
	const Case cases[] = {{"evenly spaced", 0.80f, 0.0f}, {"oldest respaced", 0.70f, 5.0f}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		m_Origin.ClearHistory();
		Receive(c.oldestTime, 0.0f);
		Receive(0.90f, 10.0f);
		Receive(1.00f, 30.0f);

		CInterpolationInfo info;
		ASSERT_TRUE(m_Origin.FindSamples(1.00f, 0.05f, info));
		EXPECT_NEAR(info.m_flFrac, 0.5f, 1e-4f);
		EXPECT_TRUE(info.m_bHermite);

		m_Origin.SetInterpolationAmount(0.05f);
		m_Origin.Interpolate(1.00f);
		Vector expected;
		HermiteSpline3(Vector(c.p0, 0, 0), Vector(10, 0, 0), Vector(30, 0, 0), info.m_flFrac, expected);
		EXPECT_NEAR(m_vecOrigin.x, expected.x, 1e-3f);
	}
}

TEST_F(InterpolatedVarTest, LinearOnlyBlendsTheTwoSamples)
{
	m_Origin.Setup(&m_vecOrigin, HISTORY_ON_SIMULATION | INTERPOLATION_LINEAR);
	Receive(0.80f, 0.0f);
	Receive(0.90f, 10.0f);
	Receive(1.00f, 30.0f);
	m_Origin.SetInterpolationAmount(0.05f);
	m_Origin.Interpolate(1.00f);
	EXPECT_NEAR(m_vecOrigin.x, 20.0f, 1e-3f);
}

TEST_F(InterpolatedVarTest, FindSamplesNamesOlderNewerAndOldest)
{
	Receive(0.80f, 0.0f);
	Receive(0.90f, 10.0f);
	Receive(1.00f, 30.0f);

	struct Case
	{
		float target;
		float older, newer, oldest; // -1: none
		float frac;
		bool hermite;
	};
	const Case cases[] = {
		{0.95f, 0.90f, 1.00f, 0.80f, 0.5f, true},
		{0.85f, 0.80f, 0.90f, -1.0f, 0.5f, false}, // nothing older than 0.80
		{1.20f, 1.00f, 1.00f, -1.0f, 0.0f, false}, // past every sample
		{0.50f, 0.80f, 0.80f, -1.0f, 0.0f, false}, // before every sample
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.target);
		CInterpolationInfo info;
		ASSERT_TRUE(m_Origin.FindSamples(c.target, 0.0f, info));
		EXPECT_FLOAT_EQ(SampleTime(info.m_iOlder), c.older);
		EXPECT_FLOAT_EQ(SampleTime(info.m_iNewer), c.newer);
		EXPECT_FLOAT_EQ(SampleTime(info.m_iOldest), c.oldest);
		EXPECT_NEAR(info.m_flFrac, c.frac, 1e-4f);
		EXPECT_EQ(info.m_bHermite, c.hermite);
	}
}

TEST_F(InterpolatedVarTest, PastTheNewestSampleExtrapolatesOnlyWhenAllowedAndCapped)
{
	// 100 units a second; the newest sample at 1.0 s, amount 0.1 s.
	Receive(0.90f, 0.0f);
	Receive(1.00f, 10.0f);
	m_Origin.SetInterpolationAmount(0.1f);
	cl_extrapolate_amount.SetValue("0.25");

	struct Case
	{
		const char *name;
		bool allowed;
		float packetStamp; // the context's time stamp
		float renderTime;
		float x;
	};
	const Case cases[] = {
		{"runs on along the last velocity", true, 1.00f, 1.20f, 20.0f},
		{"stops at cl_extrapolate_amount", true, 1.00f, 2.00f, 35.0f},
		{"holds the newest when not allowed", false, 1.00f, 1.20f, 10.0f},
		{"holds the newest once a later packet came", true, 1.05f, 1.20f, 10.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		CInterpolationContext context;
		CInterpolationContext::EnableExtrapolation(c.allowed);
		CInterpolationContext::SetLastTimeStamp(c.packetStamp);
		m_Origin.Interpolate(c.renderTime);
		EXPECT_NEAR(m_vecOrigin.x, c.x, 1e-3f);
	}
}

TEST_F(InterpolatedVarTest, ContextScopesNestAndRestore)
{
	EXPECT_FALSE(CInterpolationContext::IsExtrapolationAllowed());
	{
		CInterpolationContext outer;
		CInterpolationContext::EnableExtrapolation(true);
		CInterpolationContext::SetLastTimeStamp(3.0f);
		{
			CInterpolationContext inner;
			EXPECT_FALSE(CInterpolationContext::IsExtrapolationAllowed());
			EXPECT_FLOAT_EQ(CInterpolationContext::GetLastTimeStamp(), 3.0f);
			CInterpolationContext::SetLastTimeStamp(4.0f);
		}
		EXPECT_TRUE(CInterpolationContext::IsExtrapolationAllowed());
		EXPECT_FLOAT_EQ(CInterpolationContext::GetLastTimeStamp(), 3.0f);
	}
	EXPECT_FALSE(CInterpolationContext::IsExtrapolationAllowed());
}

TEST_F(InterpolatedVarTest, ZeroTimeSamplesStopTheSearch)
{
	m_Globals.m_flCurTime = 0.0f;
	m_vecOrigin.Init(5.0f, 0.0f, 0.0f);
	m_Origin.Reset();
	EXPECT_EQ(m_Origin.GetHistoryCount(), 3);

	m_vecOrigin.Init(-1.0f, 0.0f, 0.0f);
	m_Origin.Interpolate(0.5f);
	EXPECT_FLOAT_EQ(m_vecOrigin.x, 5.0f) << "only zero-time samples: their value";

	Receive(1.0f, 40.0f);
	m_vecOrigin.Init(-1.0f, 0.0f, 0.0f);
	m_Origin.Interpolate(0.5f);
	EXPECT_FLOAT_EQ(m_vecOrigin.x, 40.0f) << "the newer sample, never a blend toward time 0";
}

TEST_F(InterpolatedVarTest, AnglesTurnTheShortWay)
{
	Receive(1.0f, 0.0f, 350.0f);
	Receive(1.1f, 0.0f, 10.0f);
	m_Angles.Interpolate(1.05f);
	const float yaw = std::remainder(m_angRotation.y, 360.0f);
	EXPECT_NEAR(yaw, 0.0f, 0.01f) << m_angRotation.y;
	EXPECT_NEAR(m_angRotation.x, 0.0f, 0.01f);
	EXPECT_NEAR(m_angRotation.z, 0.0f, 0.01f);
}

TEST_F(InterpolatedVarTest, ALoopingElementBlendsItsComponents)
{
	m_Angles.SetLooping(true);
	Receive(1.0f, 0.0f, 350.0f);
	Receive(1.1f, 0.0f, 10.0f);
	m_Angles.Interpolate(1.05f);
	EXPECT_NEAR(m_angRotation.y, 180.0f, 0.01f);
}

TEST_F(InterpolatedVarTest, ASecondValueForTheSameTimeReplacesTheFirst)
{
	Receive(1.0f, 1.0f);
	Receive(1.0f, 2.0f);
	Receive(1.00005f, 3.0f);
	ASSERT_EQ(m_Origin.GetHistoryCount(), 1);
	EXPECT_FLOAT_EQ(m_Origin.GetHistoryEntry(0)->m_Value[0].x, 3.0f);
}

TEST_F(InterpolatedVarTest, SamplesOutOfOrderStaySortedNewestFirst)
{
	m_vecOrigin.Init(0.0f, 0.0f, 0.0f);
	for (float time : {2.0f, 1.0f, 3.0f, 1.5f})
		m_Origin.InsertSample(time, &m_vecOrigin, false);
	const float expected[] = {3.0f, 2.0f, 1.5f, 1.0f};
	ASSERT_EQ(m_Origin.GetHistoryCount(), 4);
	for (int i = 0; i < 4; ++i)
		EXPECT_FLOAT_EQ(m_Origin.GetHistoryEntry(i)->m_flChangeTime, expected[i]);
}

TEST_F(InterpolatedVarTest, HistoryStaysBoundedAndThePoolIsReused)
{
	m_Origin.SetInterpolationAmount(0.1f);
	const auto &pool = CInterpolatedVarPool<CInterpolatedVar<Vector>::Entry_t>::Get();
	int highWater = 0;
	for (int tick = 1; tick <= 2000; ++tick)
	{
		Receive(tick * 0.015f, static_cast<float>(tick));
		m_Origin.Interpolate(tick * 0.015f);
		if (tick == 1000)
			highWater = pool.MaxElementIndex();
	}
	// Samples newer than the target, plus the one before it and two older.
	EXPECT_LE(m_Origin.GetHistoryCount(), 0.15f / 0.015f + 4);
	EXPECT_EQ(pool.MaxElementIndex(), highWater) << "entries are reused, the pool does not grow";

	// Without interpolation the history still ends two seconds behind the amount.
	for (int tick = 2001; tick <= 2400; ++tick)
		Receive(tick * 0.015f, static_cast<float>(tick));
	EXPECT_LE(m_Origin.GetHistoryCount(), 2.1f / 0.015f + 2);
}

TEST_F(InterpolatedVarTest, TrimmingAlwaysKeepsThreeSamples)
{
	Receive(1.0f, 1.0f);
	Receive(1.1f, 2.0f);
	Receive(1.2f, 3.0f);
	m_Origin.TrimOldSamples(100.0f);
	EXPECT_EQ(m_Origin.GetHistoryCount(), 3);
	Receive(1.3f, 4.0f);
	m_Origin.TrimSamplesBefore(1.25f); // 1.2 and the two before it stay
	EXPECT_EQ(m_Origin.GetHistoryCount(), 4);
	m_Origin.TrimSamplesBefore(1.35f); // 1.3, 1.2, 1.1
	EXPECT_EQ(m_Origin.GetHistoryCount(), 3);
	EXPECT_FLOAT_EQ(m_Origin.GetHistoryEntry(2)->m_flChangeTime, 1.1f);
}

TEST_F(InterpolatedVarTest, CopyTakesTheHistoryOfTheSameKindOnly)
{
	Receive(1.0f, 1.0f);
	Receive(1.1f, 2.0f);
	m_Origin.SetLooping(true);

	Vector other(9.0f, 9.0f, 9.0f);
	CInterpolatedVar<Vector> copy("copy");
	copy.Setup(&other, HISTORY_ON_ANIMATION);
	copy.SetInterpolationAmount(0.3f);
	copy.Copy(&m_Angles);
	EXPECT_EQ(copy.GetHistoryCount(), 0) << "another kind is ignored";

	copy.Copy(&m_Origin);
	ASSERT_EQ(copy.GetHistoryCount(), 2);
	EXPECT_FLOAT_EQ(copy.GetHistoryEntry(0)->m_flChangeTime, 1.1f);
	EXPECT_FLOAT_EQ(copy.GetHistoryEntry(1)->m_Value[0].x, 1.0f);
	EXPECT_FLOAT_EQ(copy.GetLastReceivedValue().x, 2.0f);
	EXPECT_FLOAT_EQ(copy.GetLastReceivedTime(), 1.1f);
	EXPECT_EQ(copy.GetType(), HISTORY_ON_ANIMATION);
	EXPECT_FLOAT_EQ(copy.GetInterpolationAmount(), 0.3f);
	copy.RestoreToLastNetworked();
	EXPECT_FLOAT_EQ(other.x, 2.0f);
	EXPECT_EQ(m_Origin.GetHistoryCount(), 2) << "the source keeps its own";
}

TEST_F(InterpolatedVarTest, AVariableNotSetUpTouchesNothing)
{
	CInterpolatedVar<Vector> unset("unset");
	unset.NoteChanged(1.0f);
	unset.Reset();
	unset.Interpolate(1.0f);
	unset.RestoreToLastNetworked();
	EXPECT_EQ(unset.GetHistoryCount(), 0);
	EXPECT_EQ(unset.GetType(), HISTORY_ON_ANIMATION);
}

TEST_F(InterpolatedVarTest, RateOfChangeFollowsTheSamplesAndFadesPastTheCap)
{
	Receive(0.90f, 0.0f);
	Receive(1.00f, 10.0f);
	m_Origin.SetInterpolationAmount(0.1f);
	cl_extrapolate_amount.SetValue("0.25");

	Vector rate(0.0f, 0.0f, 0.0f);
	m_Origin.GetRateOfChange(&rate, 1.05f);
	EXPECT_NEAR(rate.x, 100.0f, 1e-2f) << "between the two samples";

	CInterpolationContext context;
	CInterpolationContext::EnableExtrapolation(true);
	CInterpolationContext::SetLastTimeStamp(1.0f);
	const float cases[][2] = {{1.20f, 100.0f}, {1.475f, 50.0f}, {1.70f, 0.0f}};
	for (const auto &c : cases)
	{
		m_Origin.GetRateOfChange(&rate, c[0]);
		EXPECT_NEAR(rate.x, c[1], 1e-2f) << "at " << c[0];
	}
}
} // namespace

TEST_F(InterpolatedVarTest, AFullHistoryPoolGivesUpOldSamplesInsteadOfStoppingTheClient)
{
	// A type of its own, so its pool holds only this test's samples.
	using CPairVar = CInterpolatedVarArray<Vector, 2>;
	using CPool = CInterpolatedVarPool<CPairVar::Entry_t>;
	Vector watched[2];
	m_Globals.m_flCurTime = 10.0f;
	CPairVar busy("busy");
	busy.Setup(watched, HISTORY_ON_SIMULATION);
	for (int i = 1; i <= 5; ++i)
		busy.NoteChanged(9.0f + 0.1f * static_cast<float>(i));
	ASSERT_EQ(busy.GetHistoryCount(), 5);

	std::vector<std::unique_ptr<CPairVar>> fillers;
	while (!CPool::IsFull())
	{
		fillers.push_back(std::make_unique<CPairVar>("filler"));
		fillers.back()->Setup(watched, HISTORY_ON_SIMULATION);
		fillers.back()->Reset();
	}

	busy.NoteChanged(9.6f);
	EXPECT_EQ(busy.GetHistoryCount(), 5) << "the oldest sample made room for the newest";
	CPairVar late("late");
	late.Setup(watched, HISTORY_ON_SIMULATION);
	late.NoteChanged(9.7f);
	EXPECT_EQ(late.GetHistoryCount(), 0) << "nothing to give up: the sample is not recorded";
	fillers.clear();
	late.NoteChanged(9.8f);
	EXPECT_EQ(late.GetHistoryCount(), 1);
}

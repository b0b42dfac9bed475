// point_anglesensor and point_angularvelocitysensor: the tolerance as a cosine,
// facing fired once per facing after the duration, the facing vector every
// tick, and the angular velocity comparisons: nothing on the first one, a
// change reported after 0.2 s, "Test" without a target.
#include "dlls/world/worldtestfixture.h"

#include "dlls/world/brushes/funcbrush.h"
#include "dlls/world/logic/pointanglesensor.h"
#include "dlls/world/logic/pointangularvelocitysensor.h"
#include "support/expectnear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using Events = std::vector<std::string>;

class AngleSensorTest : public WorldTest
{
protected:
	CFuncBrush *Brush(const char *pszName, const char *pszOrigin)
	{
		return Spawn<CFuncBrush>("func_brush", {{"model", "*1"}, {"targetname", pszName}, {"origin", pszOrigin}});
	}
	// Ticks of the simulation step; the "log" outputs of each tick are gathered.
	Events Run(int ticks)
	{
		Events all;
		for (int i = 0; i < ticks; ++i)
		{
			RunTo(Tick() + 1);
			for (const std::string &event : TakeEvents())
				all.push_back(event);
		}
		return all;
	}
	static int Count(const Events &events, const std::string &event)
	{
		return static_cast<int>(std::count(events.begin(), events.end(), event));
	}
};
} // namespace

TEST_F(AngleSensorTest, ToleranceInDegreesBecomesACosine)
{
	struct Case
	{
		const char *pszDegrees;
		float flCosine;
	} cases[] = {{"10", 0.98480775f}, {"0", 1.0f}, {"90", 0.0f}, {"180", -1.0f}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszDegrees);
		auto *pSensor = Spawn<CPointAngleSensor>("point_anglesensor", {{"tolerance", c.pszDegrees}});
		EXPECT_NEAR(pSensor->m_flDotTolerance, c.flCosine, 1e-6f);
	}
}

TEST_F(AngleSensorTest, FacingFiresOncePerFacingAfterTheDurationAndTheDirectionEveryTick)
{
	CFuncBrush *pTarget = Brush("door", "0 0 0");
	Brush("lamp", "100 0 0");
	auto *pSensor = Spawn<CPointAngleSensor>("point_anglesensor", {{"target", "door"},
																   {"lookatname", "lamp"},
																   {"tolerance", "10"},
																   {"duration", "0.3"},
																   {"OnFacingLookat", "log,Facing,,0,-1"},
																   {"TargetDir", "log,Dir,,0,-1"}});
	pSensor->Activate();
	Events events = Run(10);
	EXPECT_EQ(Count(events, "log.Dir"), 10);
	EXPECT_EQ(Count(events, "log.Facing"), 0) << "not yet 0.3 s";
	events = Run(30);
	EXPECT_EQ(Count(events, "log.Facing"), 1) << "once per facing";

	pTarget->SetAbsAngles(QAngle(0, 30, 0));
	Run(5);
	pTarget->SetAbsAngles(QAngle(0, 5, 0));
	events = Run(10);
	EXPECT_EQ(Count(events, "log.Facing"), 0) << "faces again, its duration counted afresh";
	events = Run(15);
	EXPECT_EQ(Count(events, "log.Facing"), 1) << "fires again after the duration";
	EXPECT_NEAR(pSensor->m_TargetDir.Get().x, std::cos(5.0f * static_cast<float>(std::numbers::pi / 180.0)), 1e-5f);
}

TEST_F(AngleSensorTest, TestAnswersAtOnceAndSetTargetEntityChangesTheTarget)
{
	Brush("door", "0 0 0");
	CFuncBrush *pOther = Brush("other", "0 0 0");
	pOther->SetAbsAngles(QAngle(0, 180, 0));
	Brush("lamp", "100 0 0");
	auto *pSensor = Spawn<CPointAngleSensor>("point_anglesensor", {{"target", "door"},
																   {"lookatname", "lamp"},
																   {"tolerance", "10"},
																   {"StartDisabled", "1"},
																   {"OnFacingLookat", "log,Facing,,0,-1"},
																   {"OnNotFacingLookat", "log,NotFacing,,0,-1"}});
	pSensor->Activate();
	Fire(pSensor, "Test");
	EXPECT_EQ(TakeEvents(), Events({"log.Facing"}));
	Fire(pSensor, "SetTargetEntity", "other");
	EXPECT_EQ(pSensor->m_hTargetEntity.Get(), pOther);
	Fire(pSensor, "Test");
	EXPECT_EQ(TakeEvents(), Events({"log.NotFacing"}));
	Fire(pSensor, "SetTargetEntity", "");
	EXPECT_EQ(pSensor->m_hTargetEntity.Get(), nullptr);
	Fire(pSensor, "Test");
	EXPECT_EQ(TakeEvents(), Events({"log.NotFacing"})) << "no target faces nothing";
}

TEST_F(AngleSensorTest, AngularVelocityComparisonsFireOnlyAfterAChangeHeldForAFifthOfASecond)
{
	CFuncBrush *pWheel = Brush("wheel", "0 0 0");
	auto *pSensor = Spawn<CPointAngularVelocitySensor>("point_angularvelocitysensor",
													   {{"target", "wheel"},
														{"threshold", "-50"},
														{"OnGreaterThan", "log,Greater,,0,-1"},
														{"OnLessThan", "log,Less,,0,-1"},
														{"AngularVelocity", "log,Speed,,0,-1"}});
	EXPECT_EQ(pSensor->m_flThreshold, 50.0f);
	EXPECT_EQ(pSensor->m_nLastCompareResult, -2);
	pSensor->Activate();
	pWheel->SetLocalAngularVelocity(QAngle(0, -90, 0));
	Events events = Run(30);
	EXPECT_EQ(Count(events, "log.Greater"), 0) << "the first comparison fires nothing";
	EXPECT_EQ(Count(events, "log.Speed"), 1);
	EXPECT_EQ(pSensor->m_AngularVelocity.Get(), 90.0f);

	pWheel->SetLocalAngularVelocity(QAngle(0, 10, 0));
	events = Run(13);
	EXPECT_EQ(Count(events, "log.Less"), 0) << "pending for 0.2 s";
	events = Run(2);
	EXPECT_EQ(Count(events, "log.Less"), 1);
}

TEST_F(AngleSensorTest, TestWithoutATargetFiresTheThreeEqualToOutputs)
{
	auto *pSensor = Spawn<CPointAngularVelocitySensor>("point_angularvelocitysensor",
													   {{"target", "nothing"},
														{"OnEqualTo", "log,Equal,,0,-1"},
														{"OnLessThanOrEqualTo", "log,LessOrEqual,,0,-1"},
														{"OnGreaterThanOrEqualTo", "log,GreaterOrEqual,,0,-1"},
														{"OnLessThan", "log,Less,,0,-1"}});
	pSensor->Activate();
	Fire(pSensor, "Test");
	EXPECT_EQ(TakeEvents(), Events({"log.Equal", "log.LessOrEqual", "log.GreaterOrEqual"}));
}

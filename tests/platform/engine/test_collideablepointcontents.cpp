// The client trace service's contents of one collideable at a point: the
// brushes of its own model answer, wherever the collideable stands and turns,
// whether or not it is solid and whether or not it is in the partition; the
// world and other entities never do.
#include "support/testentity.h"
#include "tracefixture.h"

#include "engine/level/model.h"
#include "engine/services/enginetrace.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceclient.h"

#include <gtest/gtest.h>

namespace collideablepointcontentstest
{
const char *const BRUSH_ENTITY_LEVEL = "{ \"classname\" \"worldspawn\"\n"
									   "  { box ( -512 -512 -16 ) ( 512 512 0 ) surface \"stone/floor\" }\n"
									   "}\n"
									   "{ \"classname\" \"func_dustmotes\" \"origin\" \"0 300 0\"\n"
									   "  { box ( -40 296 0 ) ( 40 304 100 ) surface \"dust\" }\n"
									   "}\n";

class CollideablePointContentsTest : public CTraceFixture
{
protected:
	void SetUp() override
	{
		LoadLevel(BRUSH_ENTITY_LEVEL);
		m_pClientTrace =
			static_cast<IEngineTraceClient *>(CreateInterface(ENGINETRACECLIENT_INTERFACE_VERSION, nullptr));
		ASSERT_NE(m_pClientTrace, nullptr);
		m_pModel = HostLevel().Models().Get(HostLevel().Models().FindIndex("*1"));
		ASSERT_NE(m_pModel, nullptr);
	}

	IEngineTraceClient *m_pClientTrace = nullptr;
	const modeldata_t *m_pModel = nullptr;
};

TEST_F(CollideablePointContentsTest, OnlyTheCollideablesOwnBrushesAnswerSolidOrNot)
{
	struct Case
	{
		SolidType_t m_nSolid;
		QAngle m_angAngles;
		Vector m_vecPoint;
		int m_nContents;
	};
	const Case cases[] = {
		{SOLIDTYPE_NONE, QAngle(0, 0, 0), Vector(0, 300, 50), CONTENTS_SOLID},
		{SOLIDTYPE_NONE, QAngle(0, 0, 0), Vector(39, 303, 99), CONTENTS_SOLID},
		{SOLIDTYPE_NONE, QAngle(0, 0, 0), Vector(0, 310, 50), 0},
		{SOLIDTYPE_NONE, QAngle(0, 0, 0), Vector(0, 300, 101), 0},
		// The world's floor is not the entity's.
		{SOLIDTYPE_NONE, QAngle(0, 0, 0), Vector(0, 300, -8), 0},
		{SOLIDTYPE_BRUSH, QAngle(0, 0, 0), Vector(20, 300, 50), CONTENTS_SOLID},
		// Turned a quarter, the brush no longer reaches x = 20 but reaches y = 320.
		{SOLIDTYPE_BRUSH, QAngle(0, 90, 0), Vector(20, 300, 50), 0},
		{SOLIDTYPE_BRUSH, QAngle(0, 90, 0), Vector(0, 320, 50), CONTENTS_SOLID},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "solid " << c.m_nSolid << " yaw " << c.m_angAngles.y << " at "
										<< c.m_vecPoint.x << " " << c.m_vecPoint.y << " " << c.m_vecPoint.z);
		CTestEntity dust(c.m_nSolid, m_pModel->m_vecMins, m_pModel->m_vecMaxs);
		dust.m_pModel = m_pModel;
		dust.m_vecOrigin = Vector(0, 300, 0);
		dust.m_angAngles = c.m_angAngles;
		EXPECT_EQ(m_pClientTrace->GetCollideablePointContents(&dust, c.m_vecPoint), c.m_nContents);
	}
}

TEST_F(CollideablePointContentsTest, ACollideableWithoutBrushesOrNoneHoldsNothingAndEachQuestionIsCounted)
{
	CEngineTrace trace;
	CTestEntity box(SOLIDTYPE_BOX, Vector(-16, -16, -16), Vector(16, 16, 16));
	EXPECT_EQ(trace.GetCollideablePointContents(&box, Vector(0, 0, 0)), 0);
	EXPECT_EQ(trace.GetCollideablePointContents(nullptr, Vector(0, 0, 0)), 0);
	EXPECT_EQ(trace.GetStatByIndex(TRACE_STAT_COUNTER_POINTCONTENTS, true), 2);
	EXPECT_EQ(trace.GetStatByIndex(TRACE_STAT_COUNTER_TRACERAY, true), 0);
}
} // namespace collideablepointcontentstest

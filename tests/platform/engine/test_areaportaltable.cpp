// The engine's area portals: each number's flag and the tick it last changed
// (where a tick leaves it, however often it is set within the tick),
// and the plane of a portal taken from the level's brush with that
// "portalnumber": through the middle of its thinnest extent, facing the viewer.
#include "engine/level/levelloader.h"
#include "engine/services/areaportaltable.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
std::unique_ptr<CLevel> PortalLevel()
{
	std::string error;
	auto pLevel = LoadLevelText("portals",
								"{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) } }\n"
								"{ \"classname\" \"func_areaportal\" \"portalnumber\" \"1\"\n"
								"  { box ( 96 -32 0 ) ( 100 32 96 ) } }\n"
								"{ \"classname\" \"func_areaportalwindow\" \"portalnumber\" \"2\"\n"
								"  { box ( -64 10 0 ) ( 0 12 64 ) } { box ( 0 10 0 ) ( 64 14 64 ) } }\n"
								"{ \"classname\" \"func_areaportal\" \"portalnumber\" \"-3\"\n"
								"  { box ( 0 0 0 ) ( 1 1 1 ) } }\n",
								error);
	EXPECT_TRUE(error.empty()) << error;
	return pLevel;
}
} // namespace

TEST(AreaPortalTableTest, TheTickMovesOnlyWhenTheFlagChanges)
{
	CAreaPortalTable table;
	EXPECT_EQ(table.State(1), -1);
	EXPECT_EQ(table.ChangedTick(1), -1);
	const struct
	{
		bool m_bOpen;
		int m_nTick;
		int m_nChangedTick;
	} steps[] = {{false, 3, 3},	 {false, 9, 3},	  {true, 12, 12}, {true, 40, 12}, {false, 41, 41},
				 // Set twice in one tick: only where the tick ends counts.
				 {true, 50, 50}, {false, 50, 41}, {true, 51, 51}, {false, 51, 41}, {true, 51, 51}};
	for (const auto &step : steps)
	{
		table.SetState(1, step.m_bOpen, step.m_nTick);
		EXPECT_EQ(table.State(1), step.m_bOpen ? 1 : 0) << "tick " << step.m_nTick;
		EXPECT_EQ(table.ChangedTick(1), step.m_nChangedTick) << "tick " << step.m_nTick;
	}
	table.Clear();
	EXPECT_EQ(table.State(1), -1);
}

TEST(AreaPortalTableTest, ThePlaneCrossesTheThinnestExtentAndFacesTheViewer)
{
	std::unique_ptr<CLevel> pLevel = PortalLevel();
	ASSERT_NE(pLevel, nullptr);
	CAreaPortalTable table;
	const struct
	{
		const char *m_pszCase;
		int m_nPortal;
		Vector m_vecViewer;
		Vector m_vecNormal;
		float m_flDistance;
	} cases[] = {
		{"a doorway 4 thick along x, viewer beyond it", 1, Vector(500, 0, 40), Vector(1, 0, 0), 98.0f},
		{"the same doorway from the near side", 1, Vector(-500, 0, 40), Vector(-1, 0, 0), -98.0f},
		{"a window of two brushes 4 thick along y", 2, Vector(0, 100, 0), Vector(0, 1, 0), 12.0f},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		Vector normal;
		float distance = 0.0f;
		ASSERT_TRUE(table.Plane(pLevel.get(), c.m_vecViewer, c.m_nPortal, normal, distance));
		EXPECT_EQ(normal, c.m_vecNormal);
		EXPECT_FLOAT_EQ(distance, c.m_flDistance);
		EXPECT_GE(normal.Dot(c.m_vecViewer) - distance, 0.0f);
	}
	Vector normal;
	float distance = 0.0f;
	EXPECT_FALSE(table.Plane(pLevel.get(), Vector(0, 0, 0), 4, normal, distance)) << "no brush of that number";
	EXPECT_FALSE(table.Plane(pLevel.get(), Vector(0, 0, 0), -3, normal, distance)) << "numbers are not negative";
	EXPECT_FALSE(table.Plane(nullptr, Vector(0, 0, 0), 1, normal, distance)) << "no level, no portals";
}

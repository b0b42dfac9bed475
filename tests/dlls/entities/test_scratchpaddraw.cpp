// Drawing entities and the world into a scratch pad: the boxes, labels and
// colours of entities and players, and the world's brush faces the engine draws.
#include "worldspawnfixture.h"

#include "dlls/entities/debug/scratchpaddraw.h"
#include "ostrum1/scratchpad/iscratchpad3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A pad that keeps what it is asked to draw.
class CRecordingPad : public IScratchPad3D
{
public:
	// Serves lines and boxes alike: for a box the two vertices are the minimum and maximum
	// corners.
	struct Line
	{
		ScratchPadVertex m_Start, m_End;
	};
	struct Text
	{
		std::string m_Text;
		ScratchPadTextParams m_Params;
	};

	// Must delete nothing, since the pads here are local objects or fixture members.
	void Release() override {}
	void SetCoordinateMapping(const Vector &, const Vector &, const Vector &, const Vector &) override {}
	void SetAutoFlush(bool) override {}
	void DrawPoint(const ScratchPadVertex &, float) override {}
	void DrawLine(const ScratchPadVertex &start, const ScratchPadVertex &end) override { m_Lines.push_back({start, end}); }
	// The span only refers to the caller's vertices, so they are copied to be readable after the
	// call.
	void DrawPolygon(std::span<const ScratchPadVertex> vertices) override
	{
		m_Polygons.emplace_back(vertices.begin(), vertices.end());
	}
	// Calls the tests do not examine are accepted and forgotten, here and in the other empty
	// methods; anything drawn through them would go unnoticed.
	void DrawRectangleYZ(float, const Vector2D &, const Vector2D &, const ScratchPadColour &) override {}
	void DrawRectangleXZ(float, const Vector2D &, const Vector2D &, const ScratchPadColour &) override {}
	void DrawRectangleXY(float, const Vector2D &, const Vector2D &, const ScratchPadColour &) override {}
	void DrawBoxEdges(const Vector &mins, const Vector &maxs, const Vector &colour) override
	{
		// Both corners carry the box's colour, so a test can read it from either one.
		m_Boxes.push_back({ScratchPadVertex(mins, colour), ScratchPadVertex(maxs, colour)});
	}
	void DrawText(const char *pszText, const ScratchPadTextParams &params) override
	{
		// The text is copied into a string of its own, so the pad does not depend on the caller's
		// buffer.
		m_Texts.push_back({pszText, params});
	}
	void SetRenderState(uint32_t nKey, uint32_t nValue) override { m_RenderStates.emplace_back(nKey, nValue); }
	void Clear() override {}
	void Flush() override {}
	void DrawGreyImage(const uint8_t *, int, int, int, bool, bool, const Vector *) override {}
	void DrawColourImage(const uint8_t *, int, int, int, bool, bool, const Vector *) override {}

	std::vector<Line> m_Lines;
	std::vector<Line> m_Boxes; // minimum and maximum, in the box's colour
	std::vector<std::vector<ScratchPadVertex>> m_Polygons;
	std::vector<Text> m_Texts;
	std::vector<std::pair<uint32_t, uint32_t>> m_RenderStates;
};

class ScratchPadDrawTest : public WorldSpawnTest
{
protected:
	// A box 16 wide and 32 high standing at the origin.
	CBaseEntity *Box(const char *pszClassName, const Vector &origin)
	{
		CBaseEntity *pEntity = Create(pszClassName);
		pEntity->SetSolid(SOLIDTYPE_BOX);
		// The bounds are relative to the origin and start at its height: at (100, 0, 0) the box
		// runs from (92, -8, 0) to (108, 8, 32).
		pEntity->CollisionProp()->SetCollisionBounds(Vector(-8, -8, 0), Vector(8, 8, 32));
		pEntity->SetAbsOrigin(origin);
		return pEntity;
	}
	CRecordingPad m_Pad;
};
} // namespace

TEST_F(ScratchPadDrawTest, AnEntityIsItsWorldBoxWithTheLabelsTheFlagsAsk)
{
	CBaseEntity *pEntity = Box("entity_blocker", Vector(100, 0, 0));
	struct Case
	{
		int m_nFlags;
		const char *m_pszLabel;
	};
	// Labels are formats for the entity's index. With both flags the index comes first and the
	// class after a comma; without flags there is no text at all.
	const Case cases[] = {
		{0, nullptr},
		{SPDRAWWORLD_DRAW_CLASSNAMES, "class: entity_blocker"},
		{SPDRAWWORLD_DRAW_EDICT_INDICES, "edict: %d"},
		{SPDRAWWORLD_DRAW_EDICT_INDICES | SPDRAWWORLD_DRAW_CLASSNAMES, "edict: %d, class: entity_blocker"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nFlags);
		// A new pad for each case, so the counts of one box and one label cover that case alone.
		CRecordingPad pad;
		ScratchPad_DrawEntity(&pad, c.m_nFlags, pEntity, Vector(0.2f, 0.4f, 0.6f));
		ASSERT_EQ(pad.m_Boxes.size(), 1u);
		EXPECT_EQ(pad.m_Boxes[0].m_Start.m_vecPos, Vector(92, -8, 0));
		EXPECT_EQ(pad.m_Boxes[0].m_End.m_vecPos, Vector(108, 8, 32));
		EXPECT_EQ(pad.m_Boxes[0].m_Start.m_vecColour, Vector(0.2f, 0.4f, 0.6f));
		if (!c.m_pszLabel)
		{
			EXPECT_TRUE(pad.m_Texts.empty());
			// A case without a label has no text parameters to look at.
			continue;
		}
		ASSERT_EQ(pad.m_Texts.size(), 1u);
		char expected[128];
		// The index is passed for every label; a format without %d simply ignores the extra
		// argument.
		std::snprintf(expected, sizeof(expected), c.m_pszLabel, pEntity->entindex());
		EXPECT_EQ(pad.m_Texts[0].m_Text, expected);
		const ScratchPadTextParams &params = pad.m_Texts[0].m_Params;
		// The middle of the world box: (92 + 108) / 2 = 100 across and (0 + 32) / 2 = 16 up.
		EXPECT_EQ(params.m_vecPos, Vector(100, 0, 16)) << "at the centre of the box";
		EXPECT_EQ(params.m_flLetterSize, 2.0f);
		EXPECT_EQ(params.m_vecColour, Vector(1, 1, 1));
		EXPECT_TRUE(params.m_bFlagA && params.m_bFlagB && params.m_bFlagC && params.m_bFlagD);
	}
}

TEST_F(ScratchPadDrawTest, PlayersAndOtherEntitiesAreDrawnInTheirColoursAsTheFlagsAsk)
{
	// One player and one other entity, so each flag adds exactly one box.
	Box("entity_blocker", Vector(100, 0, 0));
	Box("test_util_player", Vector(-100, 0, 0));
	const Vector player(1.0f, 0.5f, 0.0f);
	const Vector other(0.3f, 0.3f, 1.0f);
	struct Case
	{
		int m_nFlags;
		std::vector<Vector> m_Colours;
	};
	const Case cases[] = {
		{0, {}},
		{SPDRAWWORLD_DRAW_PLAYERS, {player}},
		{SPDRAWWORLD_DRAW_ENTITIES, {other}},
		{SPDRAWWORLD_DRAW_PLAYERS | SPDRAWWORLD_DRAW_ENTITIES, {player, other}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nFlags);
		CRecordingPad pad;
		ScratchPad_DrawWorld(&pad, c.m_nFlags);
		// The state is set once whatever the flags, even when nothing is drawn.
		ASSERT_EQ(pad.m_RenderStates.size(), 1u);
		EXPECT_EQ(pad.m_RenderStates[0], std::make_pair(0u, 0u)) << "outlines";
		EXPECT_TRUE(pad.m_Polygons.empty()) << "no world without its flag";
		std::vector<Vector> colours;
		for (const CRecordingPad::Line &box : pad.m_Boxes)
			colours.push_back(box.m_Start.m_vecColour);
		// Equal counts plus a search for each colour compare the two lists without relying on the
		// order in which entities are visited.
		EXPECT_EQ(colours.size(), c.m_Colours.size());
		for (const Vector &colour : c.m_Colours)
			EXPECT_NE(std::find(colours.begin(), colours.end(), colour), colours.end());
	}
}

TEST_F(ScratchPadDrawTest, TheWorldIsEveryFaceOfItsBrushesAsAPolygon)
{
	ScratchPad_DrawWorld(&m_Pad, SPDRAWWORLD_DRAW_WORLD);
	// The world flag alone brings no entity boxes.
	EXPECT_TRUE(m_Pad.m_Boxes.empty());
	// The floor and the wall: two boxes of six faces of four corners.
	ASSERT_EQ(m_Pad.m_Polygons.size(), 12u);
	// One matching polygon is enough, as only the floor's upper face has four corners at height 0
	// and 512 from the middle on both axes.
	bool foundFloorTop = false;
	for (const std::vector<ScratchPadVertex> &polygon : m_Pad.m_Polygons)
	{
		ASSERT_EQ(polygon.size(), 4u);
		bool floorTop = true;
		for (const ScratchPadVertex &corner : polygon)
		{
			// Exact comparison works because these whole numbers are held by a float without
			// rounding.
			floorTop = floorTop && corner.m_vecPos.z == 0.0f && std::abs(corner.m_vecPos.x) == 512.0f &&
					   std::abs(corner.m_vecPos.y) == 512.0f;
		}
		foundFloorTop = foundFloorTop || floorTop;
		// Corners go round the face: neighbours share an edge, opposite ones do not.
		Vector diagonal = polygon[2].m_vecPos - polygon[0].m_vecPos;
		// On the floor's top the side is 1024 long, squared 1048576, and the diagonal's square is
		// twice that. With the second and third corners swapped, the two would change places and
		// the check would fail.
		Vector side = polygon[1].m_vecPos - polygon[0].m_vecPos;
		EXPECT_GT(diagonal.LengthSqr(), side.LengthSqr());
	}
	EXPECT_TRUE(foundFloorTop);
}

TEST_F(ScratchPadDrawTest, WithoutALevelTheEngineDrawsNothing)
{
	// Takes away the level the fixture set up; the world flag must then give no polygons instead
	// of reading a missing level.
	HostLevel().SetLevel(nullptr);
	ScratchPad_DrawWorld(&m_Pad, SPDRAWWORLD_DRAW_WORLD);
	EXPECT_TRUE(m_Pad.m_Polygons.empty());
}

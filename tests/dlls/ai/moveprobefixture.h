// MoveProbeTest: human-hull NPCs over a level of real world brushes laid out in
// lanes along y, so that the move probe's traces are the engine's own:
//   y -200..200   flat floor at z 0; a bump 8 high at x 180..190 (y 120..180)
//                 and a ceiling 100 above the floor at x 600..700;
//   y 200..400    the floor breaks off at x 100 and goes on at x 200, with the
//                 pit's bottom 200 below;
//   y 400..600    a dip 10 deep at x 100..200 and one 40 deep at x 400..500;
//   y 600..1024   jump lanes: clear at y 700 (a wall 2000 high at x 475..485),
//                 a wall 40 high at x 75..85 (y 800..900), and the same wall
//                 under a ceiling at z 200 (y 940..1024).
// The level's brush model "*1" is a post 16 wide and 80 high standing on its origin.
#pragma once

#include "../physics/physicshookfixture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_waypoint.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/util.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moveprobetest
{
// What the NPCs' moves are probed with: solid shapes, monster clips, windows,
// grates and characters.
constexpr unsigned int MASK_MOVE = 0x0202400B;

constexpr const char *PROBE_LEVEL =
	"{ \"classname\" \"worldspawn\"\n"
	"  { box ( -1024 -200 -16 ) ( 1024 200 0 ) }\n"
	"  { box ( 180 120 0 ) ( 190 180 8 ) }\n"
	"  { box ( 600 -200 100 ) ( 700 200 116 ) }\n"
	"  { box ( -1024 200 -16 ) ( 100 400 0 ) }\n"
	"  { box ( 200 200 -16 ) ( 1024 400 0 ) }\n"
	"  { box ( 100 200 -216 ) ( 200 400 -200 ) }\n"
	"  { box ( -1024 400 -16 ) ( 100 600 0 ) }\n"
	"  { box ( 200 400 -16 ) ( 400 600 0 ) }\n"
	"  { box ( 500 400 -16 ) ( 1024 600 0 ) }\n"
	"  { box ( 100 400 -26 ) ( 200 600 -10 ) }\n"
	"  { box ( 400 400 -56 ) ( 500 600 -40 ) }\n"
	"  { box ( -1024 600 -16 ) ( 1024 1024 0 ) }\n"
	"  { box ( 475 600 0 ) ( 485 800 2000 ) }\n"
	"  { box ( 75 800 0 ) ( 85 900 40 ) }\n"
	"  { box ( 75 940 0 ) ( 85 1024 40 ) }\n"
	"  { box ( -100 940 200 ) ( 300 1024 216 ) }\n"
	"}\n"
	"{ \"classname\" \"func_post\" { box ( -8 -8 0 ) ( 8 8 80 ) } }\n";

// A walking NPC of the human hull; with m_bAnyJump every jump arc is legal.
class CProbeTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CProbeTestNPC, CAI_BaseNPC);

	void Spawn() override
	{
		Precache();
		SetHullType(HULL_HUMAN);
		UTIL_SetSize(this, AI_HullMins(HULL_HUMAN), AI_HullMaxs(HULL_HUMAN));
		SetSolid(SOLIDTYPE_BOX);
		SetMoveType(MOVETYPE_STEP);
		SetHealth(100);
		InitNPC();
	}
	bool IsJumpLegal(const Vector &start, const Vector &apex, const Vector &end) const override
	{
		return m_bAnyJump || CAI_BaseNPC::IsJumpLegal(start, apex, end);
	}

	bool m_bAnyJump = false;
};

class MoveProbeTest : public PhysicsHookTest
{
protected:
	// The brush level the test runs in: the probe level unless a test has its own.
	virtual const char *LevelName() const { return "moveprobe"; }
	virtual const char *LevelText() const { return PROBE_LEVEL; }
	void SetUp() override
	{
		PhysicsHookTest::SetUp();
		m_Globals.m_flCurTime = 100.0f;
		PhysicsGameSystem().LevelShutdownPostEntity();
		std::string error;
		HostLevel().SetLevel(LoadLevelText(LevelName(), LevelText(), error));
		ASSERT_TRUE(error.empty()) << error;
		m_pWorld = CreateEntityByName("worldspawn", 0);
		ASSERT_NE(m_pWorld, nullptr);
		HostLevel().SetWorldEntity(m_pWorld);
		DispatchSpawn(m_pWorld);
		ASSERT_EQ(GetWorldEntity(), m_pWorld);
		PhysicsGameSystem().LevelInitPreEntity();
		PhysicsGameSystem().LevelInitPostEntity();
	}
	void TearDown() override
	{
		gEntList.Clear();
		HostLevel().SetWorldEntity(nullptr);
		PhysicsHookTest::TearDown();
	}

	CProbeTestNPC *SpawnNPC(const Vector &origin)
	{
		const std::string text = OriginText(origin);
		auto *pNPC = Spawn<CProbeTestNPC>("test_moveprobe_npc", {{"origin", text.c_str()}});
		m_Spawned.push_back(pNPC);
		return pNPC;
	}
	// The post "*1" standing at the origin.
	CBaseEntity *SpawnPost(const Vector &origin, EntityKeys extra = {})
	{
		const std::string text = OriginText(origin);
		CBaseEntity *pPost = CreateEntityByName("func_brush");
		pPost->KeyValue("model", "*1");
		pPost->KeyValue("origin", text.c_str());
		for (const auto &[pszKey, pszValue] : extra)
			pPost->KeyValue(pszKey, pszValue);
		DispatchSpawn(pPost);
		m_Spawned.push_back(pPost);
		return pPost;
	}
	// Removes every NPC and post spawned so far; the world stays.
	void RemoveSpawned()
	{
		for (CBaseEntity *pEntity : m_Spawned)
			UTIL_RemoveImmediate(pEntity);
		m_Spawned.clear();
	}
	void AdvanceTime(float seconds) { m_Globals.m_flCurTime += seconds; }
	static std::string OriginText(const Vector &v)
	{
		return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
	}

	CBaseEntity *m_pWorld = nullptr;
	std::vector<CBaseEntity *> m_Spawned;
};
} // namespace moveprobetest

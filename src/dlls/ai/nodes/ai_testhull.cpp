/*
 * Creates and lends out the single test character through a static pointer. A user takes it with
 * GetTestHull, picks a box with SetHull and gives it back with ReturnTestHull.
 */
#include "dlls/ai/nodes/ai_testhull.h"

#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "ostrum0/dbg.h"

namespace
{
constexpr int TEST_HULL_HEALTH = 50;
constexpr float TEST_HULL_JUMP_LIMIT = 1024.0f;

CAI_TestHull *g_pTestHull = nullptr;
} // namespace

ENTITY_FACTORY(aitesthull, CAI_TestHull);

CAI_TestHull::~CAI_TestHull()
{
	// Clears the shared pointer, so that the next GetTestHull creates a new character instead of
	// using a deleted one.
	if (g_pTestHull == this)
		g_pTestHull = nullptr;
}

void CAI_TestHull::Spawn()
{
	SetHull(HULL_HUMAN);
	SetSolid(SOLIDTYPE_BOX);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetMoveType(MOVETYPE_STEP);
	SetHealth(TEST_HULL_HEALTH);
	AddEffects(EF_HIDDEN);
	m_bInUse = false;
}

int CAI_TestHull::ObjectCaps()
{
	return (BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS) | FCAP_NOT_SAVED;
}

bool CAI_TestHull::IsJumpLegal(const Vector &start, const Vector &apex, const Vector &end) const
{
	const Vector across(end.x - start.x, end.y - start.y, 0.0f);
	// The drop is measured from the apex: a jump rising 100 and landing 1100 below its apex fails.
	return apex.z - start.z <= TEST_HULL_JUMP_LIMIT && apex.z - end.z <= TEST_HULL_JUMP_LIMIT &&
		   across.Length() <= TEST_HULL_JUMP_LIMIT;
}

void CAI_TestHull::SetHull(int hull)
{
	m_nHull = hull;
	SetHullType(hull);
	SetSize(AI_HullMins(hull), AI_HullMaxs(hull));
}

CAI_TestHull *CAI_TestHull::GetTestHull()
{
	if (!g_pTestHull)
	{
		g_pTestHull = static_cast<CAI_TestHull *>(CreateEntityByName("aitesthull"));
		if (!g_pTestHull)
			return nullptr;
		DispatchSpawn(g_pTestHull);
	}
	// A second taker is only warned about and still gets the same character.
	if (g_pTestHull->m_bInUse)
		DevMsg("WARNING: TestHull used and never returned!\n");
	g_pTestHull->m_bInUse = true;
	g_pTestHull->CollisionProp()->RemoveSolidFlags(SOLIDFLAG_NOT_SOLID);
	return g_pTestHull;
}

void CAI_TestHull::ReturnTestHull()
{
	if (!g_pTestHull)
		return;
	g_pTestHull->m_bInUse = false;
	g_pTestHull->CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	// The hull number stays but its box is gone, so the next user must call SetHull before
	// testing.
	g_pTestHull->SetSize(Vector(0, 0, 0), Vector(0, 0, 0));
}

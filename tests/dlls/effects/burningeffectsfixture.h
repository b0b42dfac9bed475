// BurningEffectsTest: the level fixture of the flame, dissolve and gib
// shooter tests: a level of the host's with traces and the partition (a
// floor from z -16 to 0, and water from z -512 to -16 under a second floor at
// x above 512), the level hooks so that thinks run tick by tick, single-player
// rules for radius damage, the temporary entities sent, and victims that
// write down the damage they take and the concepts they speak.
#pragma once

#include "dlls/entities/leveltracefixture.h"
#include "dlls/entities/tempentcapture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "game_shared/takedamageinfo.h"

#include <string>
#include <vector>

// One hit a victim took: its damage, kind and inflictor.
struct BurnHit_t
{
	float m_flTime;
	float m_flDamage;
	int m_nType;
	CBaseEntity *m_pInflictor;
};

// An animated victim ("test_burn_victim") without a model.
class CBurnVictim : public CBaseAnimating
{
public:
	CLASS_ALIASES(CBurnVictim, CBaseAnimating);
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	void DispatchResponse(const char *pszConcept) override { m_Concepts.push_back(pszConcept); }
	std::vector<BurnHit_t> m_Hits;
	std::vector<std::string> m_Concepts;
};

// An NPC victim ("test_burn_npc_victim").
class CBurnNPCVictim : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CBurnNPCVictim, CAI_BaseNPC);
	void DispatchResponse(const char *pszConcept) override { m_Concepts.push_back(pszConcept); }
	std::vector<std::string> m_Concepts;
};

class BurningEffectsTest : public LevelTraceTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	void SetTick(int tick);
	float Now() const { return m_Globals.m_flCurTime; }
	// Runs the level's thinks tick by tick up to the time, then empties the delete list.
	void RunUntil(float flTime);
	// A victim with the collision box, at the origin, able to take damage.
	CBurnVictim *Victim(const Vector &mins, const Vector &maxs, const Vector &origin = Vector(0, 0, 0));
	// How many entities of the class the level holds.
	static int CountOf(const char *pszClassName);
	// The bubble records sent since the test began.
	static std::vector<TempEntRecord_t> Bubbles();

	CSingleplayRules m_Rules;
	CTempEntCapture m_TempEntCapture;
};

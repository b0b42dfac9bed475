// RulesTest: the game rules over the entity framework and a level of the
// host's, with players in the client slots and targets that keep the damage
// they take.
#pragma once

#include "../entities/connectedplayers.h"
#include "../entities/leveltracefixture.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "game_shared/takedamageinfo.h"

#include <optional>
#include <string>
#include <vector>

// A box that keeps the damage of every event it takes.
class CRulesDamageTarget : public CBaseEntity
{
public:
	CLASS_ALIASES(CRulesDamageTarget, CBaseEntity);
	int OnTakeDamage(const CTakeDamageInfo &info) override
	{
		m_Taken.push_back(info.GetDamage());
		return 1;
	}
	bool IsNPC() const override { return m_bNPC; }
	int Classify() override { return m_nClass; }
	Vector BodyTarget(const Vector &from, bool bNoisy) override
	{
		return m_BodyTarget ? *m_BodyTarget : CBaseEntity::BodyTarget(from, bNoisy);
	}
	std::vector<float> m_Taken;
	bool m_bNPC = false;
	int m_nClass = 0;
	// Where others aim at the target; its centre when not set.
	std::optional<Vector> m_BodyTarget;
};

class RulesTest : public LevelTraceTest
{
protected:
	void TearDown() override
	{
		delete g_pGameRules;
		g_bIsGameOver = false;
		EngineServer().SetMaxClients(1);
		LevelTraceTest::TearDown();
	}

	// Connects count clients, named "player1" and on, with a player in each slot.
	std::vector<CBasePlayer *> AddPlayers(int count) { return ConnectPlayers(m_Globals, count, "test_rules_player"); }

	// A solid target box of 16 units at the point.
	CRulesDamageTarget *Target(const Vector &origin)
	{
		auto *pTarget = static_cast<CRulesDamageTarget *>(Create("test_rules_target"));
		pTarget->SetSolid(SOLIDTYPE_BOX);
		pTarget->SetSize(Vector(-8, -8, -8), Vector(8, 8, 8));
		pTarget->SetAbsOrigin(origin);
		pTarget->m_takedamage = DAMAGEMODE_FULL;
		return pTarget;
	}
};

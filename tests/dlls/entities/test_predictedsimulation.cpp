// An entity the player's client predicted is simulated with that player named
// on every prediction system, so the events it sends leave that player out; the
// name is cleared afterwards whoever owns the entity.
#include "playertestfixture.h"

#include "dlls/effects/effectsserver.h"
#include "dlls/entities/base/pointentities.h"
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/simulation/physicsstep.h"

namespace
{
// Notes which host the temp entity and effects systems suppress at the moment it is simulated. The
// host is cleared once simulation ends, so a test could not read it afterwards; the probe keeps it
// in its own fields.
class CPredictedProbe : public CPointEntity
{
public:
	CLASS_ALIASES(CPredictedProbe, CPointEntity);
	void PhysicsSimulate() override
	{
		m_pHostSeen = g_TempEnts->GetSuppressHost();
		m_pEffectsHostSeen = g_pEffects->GetSuppressHost();
		++m_nSimulations;
	}
	CBaseEntity *m_pHostSeen = nullptr;
	CBaseEntity *m_pEffectsHostSeen = nullptr;
	int m_nSimulations = 0;
};
ENTITY_FACTORY(test_predicted_probe, CPredictedProbe);

class PredictedSimulationTest : public PlayerTest
{
protected:
	// Both players predict and predict their weapons by default, so a case has to switch something
	// off to get a player who does not. The players must exist before their client values are set.
	void SetUp() override
	{
		PlayerTest::SetUp();
		AddPlayers(2);
		for (int index = 1; index <= 2; ++index)
		{
			EngineServer().Clients().SetConVarValue(index, "cl_predict", "1");
			EngineServer().Clients().SetConVarValue(index, "cl_predictweapons", "1");
		}
	}
	void TearDown() override
	{
		// The suppressed host is shared by the prediction systems and outlives a test, so it is
		// cleared while the players it may point to still exist.
		SuppressPredictionEvents(nullptr);
		PlayerTest::TearDown();
	}

	// A probe owned by the owner whose id names the player of that index.
	CPredictedProbe *Probe(CBaseEntity *pOwner, int namedPlayerIndex)
	{
		auto *pProbe = static_cast<CPredictedProbe *>(CreateEntityByName("test_predicted_probe"));
		pProbe->SetOwnerEntity(pOwner);
		// The key counts players from 0, so the index is lowered by one; player 2 is stored as 1.
		pProbe->m_PredictableID.Assign(namedPlayerIndex - 1, 7, "test_predicted_probe", "test", 1);
		return pProbe;
	}
};
} // namespace

TEST_F(PredictedSimulationTest, ThePredictingOwnerIsNamedWhileItsEntitySimulates)
{
	// Owner and key both mean player 2: m_Players[1] has entity index 2.
	CPredictedProbe *pProbe = Probe(m_Players[1], 2);
	Physics_SimulateEntity(pProbe);
	EXPECT_EQ(pProbe->m_pHostSeen, m_Players[1]);
	EXPECT_EQ(pProbe->m_pEffectsHostSeen, m_Players[1]) << "every prediction system is told";
	EXPECT_EQ(g_TempEnts->GetSuppressHost(), nullptr) << "cleared afterwards";
}

TEST_F(PredictedSimulationTest, NobodyIsNamedUnlessTheOwnerIsThePredictingPlayer)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nOwner; // index into the players, -1 for none
		int m_nNamedPlayer;
		const char *m_pszPredictWeapons;
	};
	// Each case breaks one condition: the owner is player 1 but the key says player 2, the key
	// names player 1 but nobody owns the probe, or owner and key agree but that player has weapon
	// prediction off.
	const Case cases[] = {
		{"the id names another player", 0, 2, "1"},
		{"no owner", -1, 1, "1"},
		{"the owner does not predict weapons", 0, 1, "0"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// Set in every round, so that no case depends on the value the one before it left.
		EngineServer().Clients().SetConVarValue(1, "cl_predictweapons", c.m_pszPredictWeapons);
		CPredictedProbe *pProbe = Probe(c.m_nOwner < 0 ? nullptr : m_Players[c.m_nOwner], c.m_nNamedPlayer);
		// A host is set beforehand so that "left alone" can be told from "set to null". It is
		// player 2, never the owner in these cases, so naming the owner would show as well.
		SuppressPredictionEvents(m_Players[1]);
		Physics_SimulateEntity(pProbe);
		EXPECT_EQ(pProbe->m_nSimulations, 1);
		EXPECT_EQ(pProbe->m_pHostSeen, m_Players[1]) << "left as it was while simulating";
		EXPECT_EQ(g_TempEnts->GetSuppressHost(), nullptr) << "and cleared afterwards";
	}
}

TEST_F(PredictedSimulationTest, DisabledFilteringHidesTheHost)
{
	IPredictionSystem &system = *g_TempEnts;
	CBaseEntity *pHost = m_Players[0];
	// The host is set once for all systems, while the filter is switched on this one. Disabling
	// only hides the host: enabling brings it back without setting it again.
	IPredictionSystem::SetSuppressedHost(pHost);
	system.DisableFilter();
	EXPECT_EQ(system.GetSuppressHost(), nullptr);
	system.EnableFilter();
	EXPECT_EQ(system.GetSuppressHost(), pHost);
}

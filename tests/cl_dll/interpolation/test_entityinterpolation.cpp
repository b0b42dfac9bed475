// The entity side of interpolation: how far behind the present each entity is
// shown and why, which updates record history, and the pass at render start.
#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/clientframework/interpolation/interpolationconvars.h"
#include "ostrum1/convar/convar.h"

namespace
{
using namespace baseentitytest;

class CNPCEntity : public C_BaseEntity
{
public:
	bool IsNPC() const override { return true; }
};

// An entity with an animation value in a mapping of its own, linked to the base one.
class CAnimatedEntity : public C_BaseEntity
{
public:
	CAnimatedEntity() : m_iv_vecCycle("m_iv_vecCycle")
	{
		m_vecCycle.Init();
		m_OwnMap.m_pNext = C_BaseEntity::GetVarMapping();
		AddInterpolatedVar(&m_vecCycle, &m_iv_vecCycle, HISTORY_ON_ANIMATION);
	}
	VarMapping_t *GetVarMapping() override { return &m_OwnMap; }

	VarMapping_t m_OwnMap;
	Vector m_vecCycle;
	CInterpolatedVar<Vector> m_iv_vecCycle;
};

class EntityInterpolationTest : public BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		m_Globals.m_nMaxClients = 1;
		g_flLastPacketTimestamp = m_Globals.m_flCurTime;
	}
	void TearDown() override
	{
		ClientEntityList().Release();
		for (ConVar *pVar : {&cl_interp, &cl_interp_npcs, &sv_alternateticks, &cl_interpolate, &cl_extrapolate})
			pVar->Revert();
		// The render-start pass keeps the interpolation switch and the alternate-tick
		// mode it last saw; one pass over the emptied list takes up the defaults again.
		C_BaseEntity::InterpolateServerEntities();
		BaseEntityTest::TearDown();
	}

	// A drawn networked entity (sent, so in the leaf system) the server simulates every tick, if asked.
	C_BaseEntity *Drawn(int index, bool bEveryTick = true)
	{
		C_BaseEntity *pEntity = Networked(index);
		pEntity->SetModelIndex(kStudioModel);
		pEntity->SetDormant(false);
		pEntity->m_bSimulatedEveryTick = pEntity->m_bAnimatedEveryTick = bEveryTick;
		pEntity->UpdateInterpolationAmounts();
		return pEntity;
	}

	// One network update: the entity simulated at the time, placed at x and turned to the yaw.
	void Receive(C_BaseEntity *pEntity, float simulationTime, float x, float yaw = 0.0f)
	{
		const bool bCreated = pEntity->m_flSimulationTime == 0.0f;
		m_Globals.m_flCurTime = simulationTime;
		g_flLastPacketTimestamp = simulationTime;
		pEntity->PreDataUpdate(bCreated ? DATA_UPDATE_CREATED : DATA_UPDATE_DATATABLE_CHANGED);
		pEntity->m_flSimulationTime = simulationTime;
		pEntity->m_vecNetworkOrigin = Vector(x, 0, 0);
		pEntity->m_angNetworkAngles = QAngle(0, yaw, 0);
		pEntity->PostDataUpdate(bCreated ? DATA_UPDATE_CREATED : DATA_UPDATE_DATATABLE_CHANGED);
	}
};

TEST_F(EntityInterpolationTest, AmountFollowsHowTheServerSimulatesTheEntity)
{
	enum Kind
	{
		PROP,
		NPC,
		CHILD_OF_NPC,
		PREDICTED
	};
	struct Case
	{
		const char *name;
		int maxClients;
		const char *alternateTicks;
		bool simulatedEveryTick, animatedEveryTick;
		int flags;
		const char *interp, *interpNpcs;
		Kind kind;
		float amount;
	};
	const Case cases[] = {
		{"single player, every tick", 1, "0", true, true, HISTORY_ON_SIMULATION, "0.1", "0", PROP, 0.015f},
		{"alternate ticks", 1, "1", true, true, HISTORY_ON_SIMULATION, "0.1", "0", PROP, 0.030f},
		{"animated every tick, animation value", 1, "0", false, true, HISTORY_ON_ANIMATION, "0.1", "0", PROP, 0.015f},
		{"animated every tick, simulation value", 1, "0", false, true, HISTORY_ON_SIMULATION, "0.1", "0", PROP, 0.12f},
		{"not every tick, cl_interp 0.1", 1, "0", false, false, HISTORY_ON_SIMULATION, "0.1", "0", PROP, 0.12f},
		{"two slots, no alternate ticks", 2, "1", true, true, HISTORY_ON_SIMULATION, "0.1", "0", PROP, 0.12f},
		{"predicted", 2, "0", false, false, HISTORY_ON_SIMULATION, "0.1", "0", PREDICTED, 0.015f},
		{"cl_interp_npcs on an NPC", 1, "0", false, false, HISTORY_ON_SIMULATION, "0.1", "0.2", NPC, 0.21f},
		{"cl_interp_npcs on a prop held by an NPC", 1, "0", false, false, HISTORY_ON_SIMULATION, "0.1", "0.2",
		 CHILD_OF_NPC, 0.21f},
		{"cl_interp_npcs on a plain prop", 1, "0", false, false, HISTORY_ON_SIMULATION, "0.1", "0.2", PROP, 0.12f},
		{"cl_interp_npcs below cl_interp", 1, "0", false, false, HISTORY_ON_SIMULATION, "0.1", "0.05", NPC, 0.12f},
		{"negative cl_interp counts as 0", 1, "0", false, false, HISTORY_ON_SIMULATION, "-3", "0", PROP, 0.015f},
		{"cl_interp nan counts as 0", 1, "0", false, false, HISTORY_ON_SIMULATION, "nan", "0", PROP, 0.015f},
		{"cl_interp stops at half a second", 1, "0", false, false, HISTORY_ON_SIMULATION, "100", "0", PROP, 0.51f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		m_Globals.m_nMaxClients = c.maxClients;
		sv_alternateticks.SetValue(c.alternateTicks);
		cl_interp.SetValue(c.interp);
		cl_interp_npcs.SetValue(c.interpNpcs);

		C_BaseEntity *pNPC = Networked<CNPCEntity>(1);
		C_BaseEntity *pEntity = c.kind == NPC ? pNPC : Networked(2);
		if (c.kind == CHILD_OF_NPC)
			pEntity->HierarchySetParent(pNPC);
		pEntity->m_bIsPredicted = c.kind == PREDICTED;
		pEntity->m_bSimulatedEveryTick = c.simulatedEveryTick;
		pEntity->m_bAnimatedEveryTick = c.animatedEveryTick;
		EXPECT_NEAR(pEntity->GetInterpolationAmount(c.flags), c.amount, 1e-5f);

		pEntity->UpdateInterpolationAmounts();
		if (c.flags == HISTORY_ON_SIMULATION)
		{
			EXPECT_NEAR(pEntity->m_iv_vecOrigin.GetInterpolationAmount(), c.amount, 1e-5f);
		}
		ClientEntityList().Release();
	}
}

TEST_F(EntityInterpolationTest, NewDelaySettingsReachEveryEntity)
{
	C_BaseEntity *pFirst = Networked(1);
	C_BaseEntity *pSecond = Networked<CNPCEntity>(2);
	cl_interp.SetValue("0.2");
	EXPECT_NEAR(pFirst->m_iv_vecOrigin.GetInterpolationAmount(), 0.21f, 1e-5f);
	EXPECT_NEAR(pSecond->m_iv_angRotation.GetInterpolationAmount(), 0.21f, 1e-5f);
	cl_interp_npcs.SetValue("0.3");
	EXPECT_NEAR(pFirst->m_iv_vecOrigin.GetInterpolationAmount(), 0.21f, 1e-5f);
	EXPECT_NEAR(pSecond->m_iv_vecOrigin.GetInterpolationAmount(), 0.315f, 1e-5f);

	// The alternate-tick mode is looked at by the render-start pass.
	C_BaseEntity *pEveryTick = Drawn(3);
	EXPECT_NEAR(pEveryTick->m_iv_vecOrigin.GetInterpolationAmount(), 0.015f, 1e-5f);
	sv_alternateticks.SetValue(1);
	C_BaseEntity::InterpolateServerEntities();
	EXPECT_NEAR(pEveryTick->m_iv_vecOrigin.GetInterpolationAmount(), 0.030f, 1e-5f);
	sv_alternateticks.SetValue(0);
	C_BaseEntity::InterpolateServerEntities();
	EXPECT_NEAR(pEveryTick->m_iv_vecOrigin.GetInterpolationAmount(), 0.015f, 1e-5f);
}

TEST_F(EntityInterpolationTest, UpdatesRecordTheHistoryOfWhatChanged)
{
	struct Case
	{
		const char *name;
		bool predicted;
		bool animTimeChanges, originChanges;
		int animationSamples, simulationSamples; // added by the update
	};
	const Case cases[] = {
		{"animation time only", false, true, false, 1, 0},
		{"origin and simulation time", false, false, true, 0, 1},
		{"nothing", false, false, false, 0, 0},
		{"predicted entity", true, true, true, 0, 0},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		auto *pEntity = Networked<CAnimatedEntity>(5);
		ASSERT_EQ(pEntity->m_iv_vecCycle.GetType(), HISTORY_ON_ANIMATION) << "set up through the linked mapping";
		Receive(pEntity, 15.0f, 10.0f);
		pEntity->m_bIsPredicted = c.predicted;
		const int animationBefore = pEntity->m_iv_vecCycle.GetHistoryCount();
		const int simulationBefore = pEntity->m_iv_vecOrigin.GetHistoryCount();

		pEntity->PreDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
		pEntity->m_flAnimTime = c.animTimeChanges ? 15.015f : pEntity->m_flPrevAnimTime;
		pEntity->m_vecCycle.x = 0.5f;
		if (c.originChanges)
		{
			pEntity->m_flSimulationTime = 15.015f;
			pEntity->m_vecNetworkOrigin.x = 20.0f;
		}
		pEntity->PostDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);

		EXPECT_EQ(pEntity->m_iv_vecCycle.GetHistoryCount() - animationBefore, c.animationSamples);
		EXPECT_EQ(pEntity->m_iv_vecOrigin.GetHistoryCount() - simulationBefore, c.simulationSamples);
		EXPECT_EQ(pEntity->m_iv_angRotation.GetHistoryCount() - simulationBefore, c.simulationSamples);
		if (c.animationSamples)
		{
			EXPECT_FLOAT_EQ(pEntity->m_iv_vecCycle.GetHistoryEntry(0)->m_flChangeTime, 15.015f);
		}
		pEntity->Release();
	}
}

TEST_F(EntityInterpolationTest, RenderStartShowsEachDrawnEntityAmountBehind)
{
	C_BaseEntity *pDrawn = Drawn(1);
	C_BaseEntity *pHidden = Networked(2);
	pHidden->SetModelIndex(kStudioModel);
	pHidden->m_bSimulatedEveryTick = pHidden->m_bAnimatedEveryTick = true;
	pHidden->UpdateInterpolationAmounts();
	for (C_BaseEntity *pEntity : {pDrawn, pHidden})
	{
		Receive(pEntity, 14.970f, 0.0f);
		Receive(pEntity, 14.985f, 10.0f, 10.0f);
		Receive(pEntity, 15.000f, 20.0f, 20.0f);
	}
	pDrawn->m_bDrawReady = false;

	m_Globals.m_flCurTime = 15.0075f; // shows 14.9925, halfway between the last two samples
	C_BaseEntity::InterpolateServerEntities();
	EXPECT_NEAR(pDrawn->GetLocalOrigin().x, 15.0f, 1e-3f);
	EXPECT_NEAR(pDrawn->GetLocalAngles().y, 15.0f, 1e-3f);
	EXPECT_NEAR(pDrawn->GetAbsOrigin().x, 15.0f, 1e-3f) << "the world transform follows";
	EXPECT_TRUE(pDrawn->m_bDrawReady);
	EXPECT_TRUE(pDrawn->m_bDrawReadyOnce);
	EXPECT_EQ(pDrawn->GetPrevLocalOrigin(), Vector(10, 0, 0));
	EXPECT_EQ(pHidden->GetLocalOrigin(), Vector(20, 0, 0)) << "not in the leaf system: left alone";

	Vector velocity(0, 0, 0);
	pDrawn->EstimateVelocity(velocity);
	EXPECT_NEAR(velocity.x, 10.0f / 0.015f, 1.0f);
}

TEST_F(EntityInterpolationTest, SnapsAndSwitchesShowTheLatestValues)
{
	struct Case
	{
		const char *name;
		int effects;
		const char *interpolate;
		int renderFx;
		float x;
	};
	const Case cases[] = {
		{"interpolated", 0, "1", 0, 15.0f},
		{"no-interpolation effect", EF_NO_INTERPOLATION, "1", 0, 20.0f},
		{"cl_interpolate 0", 0, "0", 0, 20.0f},
		{"cl_interpolate 0 on a ragdoll", 0, "0", kRenderFxRagdoll, 5.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		cl_interpolate.SetValue(c.interpolate);
		C_BaseEntity *pEntity = Drawn(1);
		Receive(pEntity, 14.970f, 0.0f);
		Receive(pEntity, 14.985f, 10.0f);
		Receive(pEntity, 15.000f, 20.0f);
		pEntity->SetEffects(c.effects);
		pEntity->m_nRenderFX = c.renderFx;
		pEntity->SetLocalOrigin(Vector(5, 0, 0));

		m_Globals.m_flCurTime = 15.0075f;
		C_BaseEntity::InterpolateServerEntities();
		EXPECT_NEAR(pEntity->GetLocalOrigin().x, c.x, 1e-3f);
		if (c.effects & EF_NO_INTERPOLATION)
		{
			EXPECT_EQ(pEntity->m_iv_vecOrigin.GetHistoryCount(), 3) << "the history starts afresh";
		}
		m_Globals.m_flCurTime = 15.0f;
		ClientEntityList().Release();
	}
}

TEST_F(EntityInterpolationTest, PastTheLastUpdateRunsOnOnlyWhileExtrapolating)
{
	for (const char *extrapolate : {"1", "0"})
	{
		SCOPED_TRACE(extrapolate);
		cl_extrapolate.SetValue(extrapolate);
		C_BaseEntity *pEntity = Drawn(1);
		Receive(pEntity, 14.970f, 0.0f);
		Receive(pEntity, 14.985f, 10.0f);
		Receive(pEntity, 15.000f, 20.0f);
		m_Globals.m_flCurTime = 15.045f; // shows 15.030, two ticks past the last sample
		C_BaseEntity::InterpolateServerEntities();
		EXPECT_NEAR(pEntity->GetLocalOrigin().x, extrapolate[0] == '1' ? 40.0f : 20.0f, 1e-2f);
		m_Globals.m_flCurTime = 15.0f;
		ClientEntityList().Release();
	}
}

TEST_F(EntityInterpolationTest, VariablesJoinAndLeaveTheMap)
{
	C_BaseEntity *pEntity = Networked(1);
	Vector value(1, 2, 3);
	CInterpolatedVar<Vector> watcher("watcher");
	pEntity->AddInterpolatedVar(&value, &watcher, HISTORY_ON_ANIMATION | HISTORY_BY_OWNER, true);
	EXPECT_EQ(watcher.GetType(), HISTORY_ON_ANIMATION | HISTORY_BY_OWNER);
	EXPECT_NEAR(watcher.GetInterpolationAmount(), 0.12f, 1e-5f);

	pEntity->RecordInterpolationHistory(HISTORY_ON_ANIMATION);
	EXPECT_EQ(watcher.GetHistoryCount(), 0) << "excluded from automatic recording";
	pEntity->ResetInterpolationHistory();
	EXPECT_EQ(watcher.GetHistoryCount(), 3);

	pEntity->RemoveInterpolatedVar(&value);
	EXPECT_EQ(pEntity->GetVarMapping()->m_Entries.size(), 2u);
	pEntity->Release();
}
} // namespace

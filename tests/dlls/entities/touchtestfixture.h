// TouchTest: a running level over the host's engine server and spatial
// partition, with the game systems started (so entities have data objects) and
// the host's touch notices reporting to the server's entity interface. Its
// entities record the touch callbacks they receive.
#pragma once

#include "levelentitytest.h"

#include "game_shared/collision/dirtypartitionlist.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iservergameents.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// One touch callback an entity received and the entity it named.
struct TouchEvent
{
	std::string m_What;
	const CBaseEntity *m_pOther;
	bool operator==(const TouchEvent &other) const = default;
	friend std::ostream &operator<<(std::ostream &out, const TouchEvent &event)
	{
		return out << event.m_What << " " << event.m_pOther;
	}
};
using TouchEvents = std::vector<TouchEvent>;

// Records each touch callback it receives.
class CTouchRecorder : public CBaseEntity
{
public:
	CLASS_ALIASES(CTouchRecorder, CBaseEntity);
	void StartTouch(CBaseEntity *pOther) override { Record("StartTouch", pOther); }
	void Touch(CBaseEntity *pOther) override { Record("Touch", pOther); }
	void EndTouch(CBaseEntity *pOther) override { Record("EndTouch", pOther); }
	// Run after each recorded callback, with its name.
	std::function<void(const std::string &what)> m_OnEvent;
	// The events recorded since the last call.
	TouchEvents TakeEvents() { return std::exchange(m_Events, {}); }

private:
	void Record(const char *pszWhat, CBaseEntity *pOther)
	{
		m_Events.push_back({pszWhat, pOther});
		if (m_OnEvent)
			m_OnEvent(pszWhat);
	}
	TouchEvents m_Events;
};

class TouchTest : public LevelEntityTest
{
protected:
	void SetUp() override
	{
		LevelEntityTest::SetUp();
		g_pSpatialPartition = static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
		ASSERT_NE(g_pSpatialPartition, nullptr);
		ASSERT_TRUE(GameSystems_InitAll());
		auto *pServerEnts = static_cast<IServerGameEnts *>(CreateInterface(IFACE_NAME_SERVER_ENTITIES, nullptr));
		ASSERT_NE(pServerEnts, nullptr);
		EngineServer().SetServerEnts(pServerEnts);
	}
	void TearDown() override
	{
		LevelEntityTest::TearDown();
		GameSystems_ShutdownAll();
		EngineServer().SetServerEnts(nullptr);
		g_pSpatialPartition = nullptr;
	}

	// A recorder with a box reaching extent from origin each way; a trigger does not block.
	CTouchRecorder *Box(const Vector &origin, float extent, int solidFlags = 0)
	{
		auto *pEntity = static_cast<CTouchRecorder *>(Create("test_touch_recorder"));
		pEntity->SetSolid(SOLIDTYPE_BOX);
		pEntity->CollisionProp()->SetSolidFlags(solidFlags);
		pEntity->SetCollisionBounds(Vector(-extent, -extent, -extent), Vector(extent, extent, extent));
		pEntity->SetAbsOrigin(origin);
		return pEntity;
	}
	CTouchRecorder *Trigger(const Vector &origin, float extent)
	{
		return Box(origin, extent, SOLIDFLAG_TRIGGER | SOLIDFLAG_NOT_SOLID);
	}

	// Two solids touching each other and a trigger touching the first, all at the
	// origin, with the events of their touching taken.
	struct Trio
	{
		CTouchRecorder *m_pA;
		CTouchRecorder *m_pB;
		CTouchRecorder *m_pTrigger;
	};
	Trio TouchingTrio()
	{
		Trio trio{Box(Vector(0, 0, 0), 8), Box(Vector(0, 0, 0), 8), Trigger(Vector(0, 0, 0), 32)};
		trio.m_pA->PhysicsMutualTouch(trio.m_pB, NoTrace());
		trio.m_pTrigger->PhysicsMutualTouch(trio.m_pA, NoTrace());
		for (CTouchRecorder *pEntity : {trio.m_pA, trio.m_pB, trio.m_pTrigger})
			pEntity->TakeEvents();
		return trio;
	}

	// The frame's untouch checks, as after the entities thought.
	void CheckUntouch() { GameSystems_FrameUpdatePostEntityThink(); }

	static traceresult_t NoTrace() { return traceresult_t{}; }
};

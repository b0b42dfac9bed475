// Effect entities: any values the network may send through the receive tables
// of the client's particle and fire entities (the trails, the particle entity,
// the movie explosion, the particle fire, the fire smoke, the entity flame, the
// plasma, the smoke volume, the grenade cloud, the spores, the fire trail, the
// smoke stack, the steam jet, the embers, the screen overlay, the dust
// volume and the breakable pane), each entity then living a few client frames
// (data-changed events, client thinks, simulation, the particle manager and
// the view), must leave the client without reading or writing outside its
// objects, and without a hang or a pool filled for good.
// Input: up to eight updates, each a byte naming the class (modulo the classes
// the client has), two bytes (little-endian) of length and that many bytes
// decoded by the host's decoder as the values a send table mirroring the
// class's receive table carries (integers of 32 bits, floats raw, any value);
// the first update of a class creates its entity, the others change it. A
// client frame follows each update, and three more end the input. The world is
// a floor at height 0 (solid below it, which an entity's own brushes answer
// too); the model table's every model is a sprite; a local player stands at
// the origin.
#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/datachangedevents.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/view/glowoverlaysystem.h"
#include "cl_dll/view/viewrender.h"
#include "engine/net/netclasses.h"
#include "engine/net/snapshotparser.h"
#include "engine/net/valuestore.h"
#include "engine/services/engineclient.h"
#include "engine/services/engineeffects.h"
#include "engine/services/materialsystem.h"
#include "interfaces/clientclass.h"
#include "interfaces/globalvars.h"
#include "interfaces/iclientnetworkable.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/ispatialpartition.h"
#include "interfaces/recvtable.h"
#include "interfaces/serverclass.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/network/bitbuf.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "mirroredsendtables.h"
#include "spritemodeltable.h"
#include "support/qmodelinfoclientstub.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fuzzeffectentities
{
// The network names of the classes fed; those the client lacks are left out.
constexpr const char *EFFECT_CLASSES[] = {
	"SmokeTrail",	 "RocketTrail",	  "CEntityParticleTrail", "CBaseParticleEntity", "MovieExplosion",
	"CParticleFire", "CFireSmoke",	  "CEntityFlame",		  "CPlasma",			 "CFuncSmokeVolume",
	"ParticleSmokeGrenade", "SporeExplosion", "SporeTrail",	  "CFireTrail",			 "CSmokeStack",
	"CSteamJet",	 "CEmbers",		  "CEnvScreenOverlay", "CFunc_Dust",	  "CEntityDissolve",
	"CPrecipitation",
	// The world's rope, simulated over the floor and drawn in batches.
	"CRopeKeyframe",
	// The breakable pane, its panel bytes and counts as sent (counts past its
	// 16 x 16 grid included).
	"CBreakableSurface",
};
constexpr int MAX_UPDATES = 8;
constexpr int CLOSING_FRAMES = 3;
constexpr int FIRST_ENTITY_INDEX = 10;
constexpr int LOCAL_PLAYER = 1;
constexpr float FRAME_TIME = 0.015f;
constexpr size_t MAX_UPDATE_BYTES = 1 << 16;

SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// A floor at height 0: solid below it; rays and sweeps that cross it stop there.
class CFloorTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &point) override { return point.z < 0.0f ? CONTENTS_SOLID : 0; }
	int GetCollideablePointContents(ICollideable *, const Vector &point) override
	{
		return GetPointContents(point);
	}
	void ClipRayToEntity(const raydesc_t &ray, unsigned int nMask, IHandleEntity *, traceresult_t *pTrace) override
	{
		TraceRay(ray, nMask, nullptr, pTrace);
	}
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		pTrace->m_vecStartPos = ray.m_vecStart;
		pTrace->m_flFraction = 1.0f;
		const float flEnd = ray.m_vecStart.z + ray.m_vecDelta.z;
		if (ray.m_vecStart.z >= 0.0f && flEnd < 0.0f && ray.m_vecDelta.z != 0.0f)
		{
			pTrace->m_flFraction = ray.m_vecStart.z / -ray.m_vecDelta.z;
			pTrace->m_Plane.m_vecNormal = Vector(0.0f, 0.0f, 1.0f);
			pTrace->m_Plane.m_flDist = 0.0f;
		}
		else if (ray.m_vecStart.z < 0.0f)
		{
			pTrace->m_flFraction = 0.0f;
			pTrace->m_bStartSolid = true;
			pTrace->m_bAllSolid = true;
		}
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &vecStart, const Vector &vecEnd, const QAngle &,
						  unsigned int nMask, ITraceFilter *pFilter, traceresult_t *pTrace) override
	{
		raydesc_t ray;
		ray.Init(vecStart, vecEnd);
		TraceRay(ray, nMask, pFilter, pTrace);
	}
	int GetStatByIndex(int, bool) override { return 0; }
};

const ClientClassRegistration *ClientClassNamed(const char *pszNetworkName)
{
	for (const ClientClassRegistration *pClass = ClientClassListHead(); pClass; pClass = pClass->m_pNext)
		if (pClass->m_pNetworkName && std::strcmp(pClass->m_pNetworkName, pszNetworkName) == 0)
			return pClass;
	return nullptr;
}

// The client's effect classes, their mirrored send tables, and the world,
// models, lights and local player they live with.
struct EffectEntityStage
{
	EffectEntityStage()
	{
		SpewOutputFunc(QuietSpew);
		for (const char *pszName : EFFECT_CLASSES)
		{
			const ClientClassRegistration *pClass = ClientClassNamed(pszName);
			if (!pClass || !pClass->m_pCreateFn || !pClass->m_pRecvTable)
				continue;
			m_ServerClasses.push_back(
				ClassTableRegistration{pszName, m_Mirrors.Mirror(pClass->m_pRecvTable), nullptr, 0, 0xFFFF});
		}
		for (size_t i = 1; i < m_ServerClasses.size(); ++i)
			m_ServerClasses[i - 1].m_pNext = &m_ServerClasses[i];
		m_pClasses = std::make_unique<CNetClassTable>(m_ServerClasses.empty() ? nullptr : &m_ServerClasses[0],
													  ClientClassListHead());
		m_FrameState.m_flCurTime = 10.0f;
		m_FrameState.m_flFrameTime = FRAME_TIME;
		m_FrameState.m_flIntervalPerTick = FRAME_TIME;
		m_FrameState.m_nMaxClients = 1;
		g_pFrameState = &m_FrameState;
		g_pEngineEffects = &m_Effects;
		g_pEngineTrace = &m_Floor;
		g_pModelInfo = &m_Models;
		EngineClient().SetInGame(true, LOCAL_PLAYER);
		g_pEngineClient = &EngineClient();
		g_pSpatialPartition =
			static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
		C_BaseEntity::SetAbsQueriesValid(true);
		g_ParticleMgr.Init(2048, &MaterialSystem());
	}

	fuzzsupport::CMirroredSendTables m_Mirrors;
	std::deque<ClassTableRegistration> m_ServerClasses;
	std::unique_ptr<CNetClassTable> m_pClasses;
	CSharedFrameState m_FrameState;
	CEngineEffects m_Effects;
	CFloorTrace m_Floor;
	CSpriteModelTable m_Models;
};

// One entity of each class the input names, created by its first update.
class CEffectEntities
{
public:
	explicit CEffectEntities(const CNetClassTable &classes) : m_Classes(classes), m_Entities(classes.Count()) {}
	~CEffectEntities()
	{
		for (auto it = m_Entities.rbegin(); it != m_Entities.rend(); ++it)
			if (*it)
				(*it)->Release();
	}

	void Update(int iClass, const uint8_t *pData, size_t nBytes)
	{
		const NetClass &netClass = m_Classes.Class(iClass);
		CBitReader reader(pData, static_cast<int>(nBytes));
		std::vector<ParsedValue> values;
		std::string reason;
		if (!ParseEntityValues(netClass, reader, values, reason))
			return;
		IClientNetworkable *&pEntity = m_Entities[static_cast<size_t>(iClass)];
		const bool bNew = !pEntity;
		if (bNew)
			pEntity = netClass.m_pClientClass->m_pCreateFn(FIRST_ENTITY_INDEX + iClass, 1);
		void *pBase = pEntity ? pEntity->GetDataTableBasePtr() : nullptr;
		if (!pBase)
			abort();
		const DataUpdateType_t type = bNew ? DATA_UPDATE_CREATED : DATA_UPDATE_DATATABLE_CHANGED;
		pEntity->PreDataUpdate(type);
		StoreEntityValues(netClass, values.data(), static_cast<int>(values.size()), reader, pBase,
						  FIRST_ENTITY_INDEX + iClass);
		pEntity->PostDataUpdate(type);
		if (bNew)
			pEntity->NotifyShouldTransmit(TRANSMIT_STARTS);
	}

private:
	const CNetClassTable &m_Classes;
	std::vector<IClientNetworkable *> m_Entities;
};

// The steps of a client frame that reach the effects.
void EffectFrame(CSharedFrameState &frameState)
{
	frameState.m_flCurTime += FRAME_TIME;
	C_BaseEntity::InterpolateServerEntities();
	DeliverDataChangedEvents();
	ClientThinkList().PerformThinkFunctions();
	C_BaseEntityIterator iterator;
	while (C_BaseEntity *pEntity = iterator.Next())
		pEntity->Simulate();
	g_ParticleMgr.Update(FRAME_TIME);
	ViewRender().Render(vrect_t{0, 0, 640, 480});
}
} // namespace fuzzeffectentities

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	using namespace fuzzeffectentities;
	static EffectEntityStage s_Stage;
	// The trails and particle entities came before these effects: a client
	// without them is not the one to feed.
	if (s_Stage.m_pClasses->Count() < 4)
		abort();
	{
		CEffectEntities entities(*s_Stage.m_pClasses);
		size_t at = 0;
		for (int update = 0; update < MAX_UPDATES && at + 3 <= size; ++update)
		{
			const int iClass = pData[at] % s_Stage.m_pClasses->Count();
			const size_t nLength = std::min<size_t>({static_cast<size_t>(pData[at + 1] | pData[at + 2] << 8),
													 size - at - 3, MAX_UPDATE_BYTES});
			at += 3;
			entities.Update(iClass, pData + at, nLength);
			at += nLength;
			EffectFrame(s_Stage.m_FrameState);
		}
		for (int frame = 0; frame < CLOSING_FRAMES; ++frame)
			EffectFrame(s_Stage.m_FrameState);
	}
	g_ParticleMgr.RemoveAllEffects();
	g_GlowOverlaySystem.LevelShutdownPostEntity();
	g_pEffectsList->ClearEffects();
	return 0;
}

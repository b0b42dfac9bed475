// Bytes played as a temporary entity of each of the client's kinds: the first
// byte picks the kind, the rest go through the host's decoder (the values a
// send table of the kind's receive table would carry) into the kind's receiver,
// which then plays them; the beams the beam kinds make (over a model table whose
// every model is a sprite) are advanced a frame and cleared, and so are the
// local temporary entities the pool kinds make (two frames of the pool's
// simulation, then the pool emptied), and so are the particle effects the
// explosion, shatter and gauss kinds make (a frame of the particle manager,
// then every effect removed, with the explosion's flash and the water blast's
// columns). Whatever the bytes, decoding stays in the buffer, stores only
// through the receive table, and the receivers play what arrived without
// reading outside what they hold. The decal kinds land on the world (entity 0)
// or entity 1, or name entities the client lacks; a blast near the origin
// finds a model there to push.
#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "cl_dll/clienteffects/tempents/c_teeffectdispatch.h"
#include "cl_dll/clienteffects/tempents/itempents.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "cl_dll/view/glowoverlaysystem.h"
#include "cl_dll/view/viewrenderbeams.h"
#include "engine/net/netclasses.h"
#include "engine/net/snapshotparser.h"
#include "engine/net/valuestore.h"
#include "engine/services/engineeffects.h"
#include "engine/services/materialsystem.h"
#include "engine/services/networkstringtable.h"
#include "interfaces/clientclass.h"
#include "interfaces/globalvars.h"
#include "interfaces/recvtable.h"
#include "interfaces/serverclass.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/network/bitbuf.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "support/fakeengineclient.h"
#include "mirroredsendtables.h"
#include "spritemodeltable.h"
#include "support/qmodelinfoclientstub.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
bool IsTempEntityClass(const ClientClassRegistration &clientClass)
{
	const char *pszName = clientClass.m_pNetworkName;
	return pszName && clientClass.m_pRecvTable &&
		   (std::strncmp(pszName, "CTE", 3) == 0 || std::strcmp(pszName, "CBaseTempEntity") == 0);
}

// A client-simulated model at the origin, in the partition list blasts search;
// it takes their pushes without moving.
class C_FuzzPushedModel final : public C_BaseEntity
{
public:
	static constexpr int INDEX = 2;
	static constexpr int RESPONSIVE_KIND = 2;

	void Place()
	{
		Init(INDEX, 1);
		CollisionProp()->SetSolid(SOLIDTYPE_BOX);
		CollisionProp()->SetCollisionBounds(Vector(-16.0f, -16.0f, -16.0f), Vector(16.0f, 16.0f, 16.0f));
		UpdatePartitionListEntry();
	}
	int GetPartitionSolidKind() override { return RESPONSIVE_KIND; }
	void ImpactTrace(traceresult_t *, int, const char *) override {}
};

struct TempEntKinds
{
	TempEntKinds() : m_EffectNames(0, "EffectDispatch", 64, &m_nTick)
	{
		for (const ClientClassRegistration *p = ClientClassListHead(); p; p = p->m_pNext)
		{
			if (!IsTempEntityClass(*p))
				continue;
			ClassTableRegistration &serverClass = m_ServerClasses.emplace_back();
			serverClass = ClassTableRegistration{p->m_pNetworkName, m_Mirrors.Mirror(p->m_pRecvTable), nullptr, 0,
												 0xFFFF};
		}
		for (size_t i = 1; i < m_ServerClasses.size(); ++i)
			m_ServerClasses[i - 1].m_pNext = &m_ServerClasses[i];
		m_pClasses = std::make_unique<CNetClassTable>(m_ServerClasses.empty() ? nullptr : &m_ServerClasses[0],
													  ClientClassListHead());
		for (const char *pszName : {"Impact", "bloodimpact", "Tracer", "watersplash"})
			m_EffectNames.AddString(pszName);
		SetEffectDispatchStringTable(&m_EffectNames);
		g_pEngineEffects = &m_Effects;
		g_pFrameState = &m_FrameState;
		g_pModelInfo = &m_Models;
		m_FrameState.m_flFrameTime = 0.015f;
		PrecacheTempEnts();
		ViewRenderBeams().Init();
		g_pSpatialPartition =
			static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
		C_BaseEntity::SetAbsQueriesValid(true);
		g_ParticleMgr.Init(2048, &MaterialSystem());
		m_DecalWorld.Init(0, 1);
		m_DecalWall.Init(1, 1);
		m_PushedModel.Place();
		// In a game, so that the pool simulates what it holds.
		g_pEngineClient = &m_EngineClient;
		g_pTempEnts->Init();
	}

	int m_nTick = 0;
	fuzzsupport::CMirroredSendTables m_Mirrors;
	std::deque<ClassTableRegistration> m_ServerClasses;
	std::unique_ptr<CNetClassTable> m_pClasses;
	CNetworkStringTable m_EffectNames;
	CEngineEffects m_Effects;
	CSharedFrameState m_FrameState;
	CSpriteModelTable m_Models;
	C_BaseEntity m_DecalWorld;
	C_BaseEntity m_DecalWall;
	C_FuzzPushedModel m_PushedModel;
	testsupport::CFakeEngineClient m_EngineClient;
};

void PlayKind(const NetClass &netClass, const uint8_t *pData, int nBytes)
{
	CBitReader reader(pData, nBytes);
	std::vector<ParsedValue> values;
	std::string reason;
	if (!ParseEntityValues(netClass, reader, values, reason))
		return;
	const ClientClassRegistration *pClientClass = netClass.m_pClientClass;
	IClientNetworkable *pReceiver = nullptr;
	if (pClientClass->m_pCreateEventFn)
		pReceiver = pClientClass->m_pCreateEventFn();
	else if (pClientClass->m_pCreateFn)
		pReceiver = pClientClass->m_pCreateFn(1, 1);
	void *pBase = pReceiver ? pReceiver->GetDataTableBasePtr() : nullptr;
	if (!pBase)
		abort();
	pReceiver->PreDataUpdate(DATA_UPDATE_CREATED);
	StoreEntityValues(netClass, values.data(), static_cast<int>(values.size()), reader, pBase, -1);
	pReceiver->PostDataUpdate(DATA_UPDATE_CREATED);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	static TempEntKinds s_Kinds;
	if (size < 1 || s_Kinds.m_pClasses->Count() == 0)
		return 0;
	const int nBytes = static_cast<int>(std::min<size_t>(size - 1, 1 << 16));
	const NetClass &netClass = s_Kinds.m_pClasses->Class(pData[0] % s_Kinds.m_pClasses->Count());
	if (!netClass.m_pClientClass)
		abort();
	PlayKind(netClass, pData + 1, nBytes);
	ViewRenderBeams().UpdateTransientBeams();
	ViewRenderBeams().ClearAll();
	for (int frame = 0; frame < 2; ++frame)
	{
		s_Kinds.m_FrameState.m_flCurTime += s_Kinds.m_FrameState.m_flFrameTime;
		g_pTempEnts->Update();
	}
	g_pTempEnts->Clear();
	g_ParticleMgr.Update(s_Kinds.m_FrameState.m_flFrameTime);
	g_ParticleMgr.RemoveAllEffects();
	g_GlowOverlaySystem.LevelShutdownPostEntity();
	g_pEffectsList->ClearEffects();
	CheckDynamicTempEnts();
	ClearDynamicTempEnts();
	return 0;
}

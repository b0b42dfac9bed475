// The snapshot traffic for 2,000 entities shaped like the base entity's
// network table (about thirty values: coordinates, angles, handles, flags,
// a nested collision table): encoding and decoding a full update and a delta
// in which a tenth of the entities moved, each in entities per second, beside
// a memcpy of the same entities' members in the same run; and one delta tick
// (the server's encode and the client's decode) whole, beside the same tick
// with every entity marked changed. As in the host, only entities marked
// changed are encoded again; the full updates measured here mark every entity
// changed, so that each one is encoded, not written as last encoded.
// The tables must pair and a first full update must arrive whole before
// anything is measured.
#include "engine/net/netclasses.h"
#include "engine/net/snapshotreader.h"
#include "engine/net/snapshotwriter.h"
#include "interfaces/clientclass.h"
#include "interfaces/recvtable.h"
#include "interfaces/serverclass.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"
#include "support/snapshottables.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int ENTITY_COUNT = 2000;
constexpr int CHANGED_EVERY = 10; // a tenth of the entities change per delta

struct Collision
{
	float m_vecMins[3];
	float m_vecMaxs[3];
	int m_nSolid;
	int m_nSolidFlags;
	int m_nSurroundType;
	float m_flTriggerBloat;
};

// The members a base entity sends; the client object holds the same.
struct BaseShaped
{
	int m_nSimulationTick;
	float m_vecOrigin[3];
	float m_angRotation[3];
	int m_nModelIndex;
	int m_fEffects;
	int m_nRenderMode;
	int m_nRenderFX;
	unsigned m_clrRender;
	int m_iTeamNum;
	int m_CollisionGroup;
	float m_flElasticity;
	float m_flShadowCastDistance;
	unsigned m_hOwnerEntity;
	unsigned m_hEffectEntity;
	unsigned m_hMoveParent;
	int m_iParentAttachment;
	int m_MoveType;
	int m_MoveCollide;
	int m_iTextureFrameIndex;
	int m_bSimulatedEveryTick;
	int m_bAnimatedEveryTick;
	Collision m_Collision;
};

SendPropTable DT_BenchCollision;
SendPropTable DT_BenchEntity;
RecvPropTable DT_BenchCollisionRecv;
RecvPropTable DT_BenchEntityRecv;

#define SEND_INT(name, bits, flags) MakeSendPropInt(#name, offsetof(BaseShaped, name), 4, bits, flags)
#define SEND_COLL_INT(name, bits) MakeSendPropInt(#name, offsetof(Collision, name), 4, bits, SENDFLAG_UNSIGNED)

void InitServerTables()
{
	static SendProp s_Collision[] = {
		MakeSendPropVector("m_vecMins", offsetof(Collision, m_vecMins), 12, 0, SENDFLAG_COORD, 0.0f, SENDPROP_DEFAULT_HIGH),
		MakeSendPropVector("m_vecMaxs", offsetof(Collision, m_vecMaxs), 12, 0, SENDFLAG_COORD, 0.0f, SENDPROP_DEFAULT_HIGH),
		SEND_COLL_INT(m_nSolid, 3),
		SEND_COLL_INT(m_nSolidFlags, 10),
		SEND_COLL_INT(m_nSurroundType, 3),
		MakeSendPropFloat("m_flTriggerBloat", offsetof(Collision, m_flTriggerBloat), 4, 8, 0, 0.0f, 128.0f),
	};
	static SendProp s_Entity[] = {
		SEND_INT(m_nSimulationTick, 8, SENDFLAG_UNSIGNED),
		MakeSendPropVector("m_vecOrigin", offsetof(BaseShaped, m_vecOrigin), 12, 0, SENDFLAG_COORD, 0.0f, SENDPROP_DEFAULT_HIGH),
		MakeSendPropVector("m_angRotation", offsetof(BaseShaped, m_angRotation), 12, 13, 0, 0.0f, 360.0f),
		SEND_INT(m_nModelIndex, 11, 0),
		SEND_INT(m_fEffects, 10, SENDFLAG_UNSIGNED),
		SEND_INT(m_nRenderMode, 8, SENDFLAG_UNSIGNED),
		SEND_INT(m_nRenderFX, 8, SENDFLAG_UNSIGNED),
		SEND_INT(m_clrRender, 32, SENDFLAG_UNSIGNED),
		SEND_INT(m_iTeamNum, 6, 0),
		SEND_INT(m_CollisionGroup, 5, SENDFLAG_UNSIGNED),
		MakeSendPropFloat("m_flElasticity", offsetof(BaseShaped, m_flElasticity), 4, 0, SENDFLAG_COORD),
		MakeSendPropFloat("m_flShadowCastDistance", offsetof(BaseShaped, m_flShadowCastDistance), 4, 12, SENDFLAG_UNSIGNED, 0.0f, 2048.0f),
		SEND_INT(m_hOwnerEntity, 21, SENDFLAG_UNSIGNED),
		SEND_INT(m_hEffectEntity, 21, SENDFLAG_UNSIGNED),
		SEND_INT(m_hMoveParent, 21, SENDFLAG_UNSIGNED),
		SEND_INT(m_iParentAttachment, 6, SENDFLAG_UNSIGNED),
		SEND_INT(m_MoveType, 4, SENDFLAG_UNSIGNED),
		SEND_INT(m_MoveCollide, 3, SENDFLAG_UNSIGNED),
		MakeSendPropDataTable("m_Collision", offsetof(BaseShaped, m_Collision), &DT_BenchCollision),
		SEND_INT(m_iTextureFrameIndex, 8, SENDFLAG_UNSIGNED),
		SEND_INT(m_bSimulatedEveryTick, 1, SENDFLAG_UNSIGNED),
		SEND_INT(m_bAnimatedEveryTick, 1, SENDFLAG_UNSIGNED),
	};
	DT_BenchCollision.Construct(s_Collision, static_cast<int>(std::size(s_Collision)), "DT_CollisionProperty");
	DT_BenchEntity.Construct(s_Entity, static_cast<int>(std::size(s_Entity)), "DT_BaseEntity");
}

#undef SEND_INT
#undef SEND_COLL_INT

void RecvCopyInt(const RecvValue *pValue, void *, void *pOut)
{
	*static_cast<int *>(pOut) = pValue->m_nInt;
}

void RecvCopyFloat(const RecvValue *pValue, void *, void *pOut)
{
	*static_cast<float *>(pOut) = pValue->m_flFloat;
}

void RecvCopyVector(const RecvValue *pValue, void *, void *pOut)
{
	memcpy(pOut, pValue->m_vecVector, sizeof(pValue->m_vecVector));
}

// The receive table mirrors the send table property for property.
void InitClientTable(const SendPropTable &send, RecvPropTable &recv, std::vector<RecvPropDesc> &props)
{
	props.resize(static_cast<size_t>(send.m_nProps));
	for (int i = 0; i < send.m_nProps; ++i)
	{
		const SendProp &sendProp = send.m_pProps[i];
		RecvPropDesc &prop = props[static_cast<size_t>(i)];
		prop.m_pName = sendProp.m_pName;
		prop.m_RecvKind = static_cast<RecvPropKind>(sendProp.m_PropKind);
		prop.m_nOffset = sendProp.m_nOffset;
		prop.m_ValueProxy = sendProp.m_PropKind == SENDPROP_INT	   ? RecvCopyInt
							: sendProp.m_PropKind == SENDPROP_FLOAT ? RecvCopyFloat
																	: RecvCopyVector;
		if (sendProp.m_PropKind == SENDPROP_DATATABLE)
		{
			prop.m_ValueProxy = nullptr;
			prop.m_pChildTable = &DT_BenchCollisionRecv;
		}
	}
	recv.Construct(props.data(), static_cast<int>(props.size()), send.m_pszName);
}

class CBenchEntity final : public snapshottables::CClientEntityStub
{
public:
	BaseShaped m_Data{};

	void *GetDataTableBasePtr() override { return &m_Data; }
};

IClientNetworkable *CreateBenchEntity(int, int)
{
	return new CBenchEntity;
}

// Server entities, their classes, and a writer and reader that have seen one full update.
class CSnapshotFixture
{
public:
	CSnapshotFixture()
	{
		InitServerTables();
		InitClientTable(DT_BenchCollision, DT_BenchCollisionRecv, m_CollisionProps);
		InitClientTable(DT_BenchEntity, DT_BenchEntityRecv, m_EntityProps);
		m_ServerClass = {"CBaseEntity", &DT_BenchEntity, nullptr, 0, 0xFFFF};
		m_ClientClass = {CreateBenchEntity, nullptr, "CBaseEntity", &DT_BenchEntityRecv, nullptr, 0};
		m_pClasses = std::make_unique<CNetClassTable>(&m_ServerClass, &m_ClientClass);
		m_pWriter = std::make_unique<CSnapshotWriter>(*m_pClasses, -1);
		m_pReader = std::make_unique<CSnapshotReader>(*m_pClasses);
		m_Entities.resize(ENTITY_COUNT);
		for (int i = 0; i < ENTITY_COUNT; ++i)
		{
			BaseShaped &entity = m_Entities[static_cast<size_t>(i)];
			entity = BaseShaped{};
			entity.m_vecOrigin[0] = static_cast<float>(i % 200) * 16.0f;
			entity.m_vecOrigin[1] = static_cast<float>(i / 200) * 16.0f;
			entity.m_angRotation[1] = static_cast<float>(i % 360);
			entity.m_nModelIndex = i % 500;
			entity.m_clrRender = 0xFFFFFFFFu;
			entity.m_hOwnerEntity = entity.m_hEffectEntity = entity.m_hMoveParent = 0x1FFFFF;
			entity.m_MoveType = 3;
			entity.m_Collision = {{-16.0f, -16.0f, 0.0f}, {16.0f, 16.0f, 72.0f}, 2, 0, 0, 0.0f};
			m_Sources.push_back({i + 1, 1, &m_ServerClass, &entity, true});
		}
		m_bReady = m_pClasses->Mismatches().empty() && Tick(false) == SNAPSHOT_APPLIED &&
				   m_pReader->Networkable(ENTITY_COUNT) != nullptr;
	}

	bool Ready() const { return m_bReady; }

	// A tenth of the entities move, marked changed as the server marks their edicts.
	void Move()
	{
		++m_nMoves;
		for (size_t i = static_cast<size_t>(m_nMoves % CHANGED_EVERY); i < m_Entities.size(); i += CHANGED_EVERY)
		{
			m_Entities[i].m_vecOrigin[2] = static_cast<float>(m_nMoves % 64);
			m_Sources[i].m_bChanged = true;
		}
	}

	// Every entity marked changed, as a server that marks nothing would have
	// to be taken: each one is encoded again and compared.
	void MarkAllChanged()
	{
		for (SnapshotSource &source : m_Sources)
			source.m_bChanged = true;
	}

	// The marks go with the packet and are cleared, as the host clears the edicts'.
	// True when the packet written was a full update.
	bool Write(bool bFull)
	{
		++m_nTick;
		if (bFull)
			m_pWriter->RequestFullUpdate();
		bool bWasFull = false;
		m_pWriter->WritePacket(m_nTick, m_Sources, m_Packet, m_nBits, bWasFull);
		for (SnapshotSource &source : m_Sources)
			source.m_bChanged = false;
		return bWasFull;
	}

	SnapshotReadResult Read()
	{
		SnapshotReadResult result = m_pReader->ReadPacket(m_Packet.data(), static_cast<int>(m_Packet.size()), m_nBits);
		if (result == SNAPSHOT_APPLIED)
			m_pWriter->Acknowledge(m_nTick);
		return result;
	}

	SnapshotReadResult Tick(bool bMove)
	{
		if (bMove)
			Move();
		Write(false);
		return Read();
	}

	const std::vector<BaseShaped> &Entities() const { return m_Entities; }

private:
	std::vector<RecvPropDesc> m_CollisionProps;
	std::vector<RecvPropDesc> m_EntityProps;
	ClassTableRegistration m_ServerClass{};
	ClientClassRegistration m_ClientClass{};
	std::unique_ptr<CNetClassTable> m_pClasses;
	std::unique_ptr<CSnapshotWriter> m_pWriter;
	std::unique_ptr<CSnapshotReader> m_pReader;
	std::vector<BaseShaped> m_Entities;
	std::vector<SnapshotSource> m_Sources;
	std::vector<uint8_t> m_Packet;
	int m_nBits = 0;
	int m_nTick = 0;
	int m_nMoves = 0;
	bool m_bReady = false;
};

CSnapshotFixture *Fixture(benchmark::State &state)
{
	static CSnapshotFixture s_Fixture;
	if (!s_Fixture.Ready())
	{
		state.SkipWithError("the snapshot fixture did not load: tables unpaired or the first full update refused");
		return nullptr;
	}
	return &s_Fixture;
}

void SetEntitiesPerSecond(benchmark::State &state)
{
	state.SetItemsProcessed(state.iterations() * ENTITY_COUNT);
}

// Reference: copying the same entities' members, the least a snapshot could cost.
void BM_MemcpyEntities(benchmark::State &state)
{
	CSnapshotFixture *pFixture = Fixture(state);
	if (!pFixture)
		return;
	std::vector<BaseShaped> copy(ENTITY_COUNT);
	for (auto _ : state)
	{
		memcpy(copy.data(), pFixture->Entities().data(), sizeof(BaseShaped) * ENTITY_COUNT);
		benchmark::DoNotOptimize(copy.data());
		benchmark::ClobberMemory();
	}
	SetEntitiesPerSecond(state);
}

void BM_EncodeFull(benchmark::State &state)
{
	CSnapshotFixture *pFixture = Fixture(state);
	if (!pFixture)
		return;
	bool bAllFull = true;
	for (auto _ : state)
	{
		pFixture->MarkAllChanged();
		bAllFull = pFixture->Write(true) && bAllFull;
	}
	SetEntitiesPerSecond(state);
	if (!bAllFull || pFixture->Read() != SNAPSHOT_APPLIED)
		state.SkipWithError("a full update was not written whole or the last one was not applied");
}

void BM_DecodeFull(benchmark::State &state)
{
	CSnapshotFixture *pFixture = Fixture(state);
	if (!pFixture)
		return;
	for (auto _ : state)
	{
		state.PauseTiming();
		pFixture->MarkAllChanged();
		pFixture->Write(true);
		state.ResumeTiming();
		if (pFixture->Read() != SNAPSHOT_APPLIED)
			state.SkipWithError("a full update was not applied");
	}
	SetEntitiesPerSecond(state);
}

void BM_EncodeDelta10(benchmark::State &state)
{
	CSnapshotFixture *pFixture = Fixture(state);
	if (!pFixture)
		return;
	for (auto _ : state)
	{
		pFixture->Move();
		pFixture->Write(false);
		state.PauseTiming();
		pFixture->Read();
		state.ResumeTiming();
	}
	SetEntitiesPerSecond(state);
}

void BM_DecodeDelta10(benchmark::State &state)
{
	CSnapshotFixture *pFixture = Fixture(state);
	if (!pFixture)
		return;
	for (auto _ : state)
	{
		state.PauseTiming();
		pFixture->Move();
		pFixture->Write(false);
		state.ResumeTiming();
		if (pFixture->Read() != SNAPSHOT_APPLIED)
			state.SkipWithError("a delta was not applied");
	}
	SetEntitiesPerSecond(state);
}

// One whole delta tick: the server's encode and the client's decode; with
// bMarkAll every entity is marked changed, as if the server marked nothing.
void RunDeltaTicks(benchmark::State &state, bool bMarkAll)
{
	CSnapshotFixture *pFixture = Fixture(state);
	if (!pFixture)
		return;
	for (auto _ : state)
	{
		if (bMarkAll)
			pFixture->MarkAllChanged();
		if (pFixture->Tick(true) != SNAPSHOT_APPLIED)
			state.SkipWithError("a delta was not applied");
	}
	SetEntitiesPerSecond(state);
}

void BM_DeltaTick(benchmark::State &state)
{
	RunDeltaTicks(state, false);
}

// Reference: the same delta tick with every entity encoded again and compared.
void BM_DeltaTickEveryEntityMarked(benchmark::State &state)
{
	RunDeltaTicks(state, true);
}
} // namespace

BENCHMARK(BM_MemcpyEntities);
BENCHMARK(BM_EncodeFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeDelta10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeDelta10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeltaTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeltaTickEveryEntityMarked)->Unit(benchmark::kMicrosecond);

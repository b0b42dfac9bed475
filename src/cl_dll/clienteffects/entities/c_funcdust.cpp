// The dust volume's network class "CFunc_Dust" with its receive table
// "DT_Func_Dust", and its material's precache registration.
#include "cl_dll/clienteffects/entities/c_funcdust.h"

#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "game_shared/collision/collisionproperty.h"
#include "interfaces/contents.h"
#include "interfaces/globalvars.h"

#include <algorithm>
#include <cstddef>

extern RecvPropTable DT_CollisionProperty;

// The server's order. The colour comes as its four bytes read as one word,
// which the plain 32-bit store puts back as they were.
RECEIVE_TABLE_BEGIN(DT_Func_Dust)
	MakeRecvPropInt("m_Color", static_cast<int>(offsetof(C_Func_Dust, m_Color)), sizeof(Color)),
	MakeRecvPropInt("m_SpawnRate", static_cast<int>(offsetof(C_Func_Dust, m_SpawnRate))),
	MakeRecvPropInt("m_SpeedMax", static_cast<int>(offsetof(C_Func_Dust, m_SpeedMax))),
	MakeRecvPropFloat("m_flSizeMin", static_cast<int>(offsetof(C_Func_Dust, m_flSizeMin))),
	MakeRecvPropFloat("m_flSizeMax", static_cast<int>(offsetof(C_Func_Dust, m_flSizeMax))),
	MakeRecvPropInt("m_DistMax", static_cast<int>(offsetof(C_Func_Dust, m_DistMax))),
	MakeRecvPropInt("m_LifetimeMin", static_cast<int>(offsetof(C_Func_Dust, m_LifetimeMin))),
	MakeRecvPropInt("m_LifetimeMax", static_cast<int>(offsetof(C_Func_Dust, m_LifetimeMax))),
	MakeRecvPropInt("m_DustFlags", static_cast<int>(offsetof(C_Func_Dust, m_DustFlags))),
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_Func_Dust, m_nModelIndex))),
	MakeRecvPropDataTable("m_Collision", static_cast<int>(offsetof(C_Func_Dust, m_Collision)), 0,
						  &DT_CollisionProperty),
RECEIVE_TABLE_END(DT_Func_Dust);

CLIENT_NETCLASS_REGISTER(C_Func_Dust, DT_Func_Dust, CFunc_Dust)

namespace
{
constexpr const char *kDustMaterial = "particle/sparkles";

CClientEffectMaterials s_PrecacheFuncDust{kDustMaterial};

// No think places more particles than one effect holds.
constexpr int MAX_DUST_SPAWNS = CParticleEffectBinding::MAX_PARTICLES;

// Seconds the spawn clock advances this think: 0 without a frame state or with a frame time that
// is not positive, and at most 0.1, so a long hitch does not release a burst of dust.
float DustFrameTime()
{
	const float flFrameTime = g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
	return flFrameTime > 0.0f ? std::min(flFrameTime, C_Func_Dust::MAX_SPAWN_FRAME_TIME) : 0.0f;
}

// lo + uniform(0, 1) x (hi - lo).
float DustInRange(float lo, float hi)
{
	return lo + Rand15Uniform(0.0f, 1.0f) * (hi - lo);
}
} // namespace

C_Func_Dust::C_Func_Dust() : m_DustEffect("C_Func_Dust", *this) {}

// Every update works out the spawn interval again, since the rate may have changed. The work under
// the creation test happens once and needs the entity's networked fields already in place.
void C_Func_Dust::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (updateType == DATA_UPDATE_CREATED)
	{
		// Must come before the frozen fill below, whose particles are added with this handle.
		m_hMaterial = m_DustEffect.FindOrAddMaterial(kDustMaterial);
		m_DustEffect.SetSortOrigin(CollisionProp()->WorldSpaceCenter());
		SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
		// A frozen volume never spawns in ClientThink, so this is its only fill. The rate serves
		// as a number of attempts here, not as particles per second, and an attempt that finds no
		// point inside the brush adds nothing.
		if (IsFrozen())
			for (int i = 0; i < std::min(m_SpawnRate, MAX_DUST_SPAWNS); ++i)
				AttemptSpawnParticle();
	}
	// A rate of 0 or less gives 0, which ClientThink reads as no spawning; this also keeps the
	// division away from zero.
	m_flSpawnInterval = m_SpawnRate > 0 ? 1.0f / static_cast<float>(m_SpawnRate) : 0.0f;
	m_flNextSpawnIn = 0.0f;
}

void C_Func_Dust::ClientThink()
{
	if (IsFrozen())
		return;
	if ((m_DustFlags & DUSTFLAG_ON) && m_flSpawnInterval > 0.0f)
	{
		float dt = DustFrameTime();
		int nSpawned = 0;
		// Spends the frame's time spawn by spawn and carries the rest over. With a rate of 32 the
		// interval is 0.03125; a frame of 0.05 with 0.01 still to wait spawns after 0.01 and again
		// 0.03125 later, leaving 0.00875, so the next wait becomes 0.0225. The interval is above 0
		// here, so after the first pass each spawn uses up time.
		while (dt >= m_flNextSpawnIn && nSpawned < MAX_DUST_SPAWNS)
		{
			dt -= m_flNextSpawnIn;
			m_flNextSpawnIn = m_flSpawnInterval;
			AttemptSpawnParticle();
			++nSpawned;
		}
		// A think stopped by the cap lets the time it had left go.
		m_flNextSpawnIn = std::max(m_flNextSpawnIn - dt, 0.0f);
	}
	// Done every think, even while the dust is switched off, so the effect's box follows the
	// entity. It is grown by the largest size so that a particle centred on the edge still fits.
	Vector mins;
	Vector maxs;
	WorldBounds(mins, maxs);
	const Vector grow(m_flSizeMax, m_flSizeMax, m_flSizeMax);
	m_DustEffect.GetBinding().SetBounds(mins - grow, maxs + grow, true);
}

void C_Func_Dust::WorldBounds(Vector &mins, Vector &maxs) const
{
	CollisionProp()->WorldSpaceAABB(CollisionProp()->OBBMins(), CollisionProp()->OBBMaxs(), &mins, &maxs);
}

// The box may be larger than the brush, for instance when the brush is turned or is not a box, so
// random points are drawn until one tests solid against this entity. After ten misses the attempt
// is dropped, which bounds the cost for a brush that fills little of its box.
void C_Func_Dust::AttemptSpawnParticle()
{
	Vector mins;
	Vector maxs;
	WorldBounds(mins, maxs);
	for (int nTry = 0; nTry < SPAWN_TRIES; ++nTry)
	{
		Vector point;
		point.x = DustInRange(mins.x, maxs.x);
		point.y = DustInRange(mins.y, maxs.y);
		point.z = DustInRange(mins.z, maxs.z);
		if (ClientEntityPointContents(*this, point) & CONTENTS_SOLID)
		{
			SpawnDustParticle(point);
			return;
		}
	}
}

void C_Func_Dust::SpawnDustParticle(const Vector &position)
{
	auto *pParticle = static_cast<DustMoteParticle *>(
		m_DustEffect.AddParticle(sizeof(DustMoteParticle), m_hMaterial, position));
	// No particle could be added; the spawn is lost and not tried again.
	if (!pParticle)
		return;
	const float flSpeedMax = static_cast<float>(m_SpeedMax);
	// Each axis is bounded by the maximum speed separately, so a diagonal mote can move faster
	// than that value.
	pParticle->m_vecVelocity = Rand15LerpVector(-flSpeedMax, flSpeedMax);
	pParticle->m_flLifetime = 0.0f;
	pParticle->m_flDieTime = DustInRange(static_cast<float>(m_LifetimeMin), static_cast<float>(m_LifetimeMax));
	// Scales both ends of the range for motes: a networked size of 10 becomes 0.001, while other
	// dust keeps 10.
	const float flScale = AreMotesScaled() ? SCALED_MOTE_SIZE : 1.0f;
	pParticle->m_flSize = DustInRange(m_flSizeMin * flScale, m_flSizeMax * flScale);
	pParticle->m_ucColor[0] = static_cast<unsigned char>(m_Color.r());
	pParticle->m_ucColor[1] = static_cast<unsigned char>(m_Color.g());
	pParticle->m_ucColor[2] = static_cast<unsigned char>(m_Color.b());
	pParticle->m_ucColor[3] = static_cast<unsigned char>(m_Color.a());
}

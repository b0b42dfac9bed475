/*
 * Breaks a pane into a grid of spinning 3-D shards when its message arrives. The receive table
 * fills the single receiver, and PostDataUpdate passes it to ShatterPane, which creates an
 * emitter, samples the light once, and walks the pane column by column. For each cell it works out
 * a push from the blow and fills in one particle. The slowest and fastest pushes are gathered on
 * the way, so the collision setup has to come after the loops.
 */
#include "cl_dll/clienteffects/tempents/c_teshattersurface.h"

#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/particleeffectbinding.h"
#include "cl_dll/clienteffects/particles/simple3demitter.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cstddef>

namespace
{
C_TEShatterSurface s_TEShatterSurfaceReceiver;

// Both names are used for each pane, one picked at random per shard. The precache object below
// lists the same entries, so a changed name reaches both places.
constexpr const char *GLASS_SHARDS[2] = {"effects/fleck_glass1", "effects/fleck_glass2"};
constexpr const char *TILE_SHARDS[2] = {"effects/fleck_tile1", "effects/fleck_tile2"};
CClientEffectMaterials s_PrecacheEffectGlassShatter{GLASS_SHARDS[0], GLASS_SHARDS[1], TILE_SHARDS[0], TILE_SHARDS[1]};

// The share of the light's lack the shards are brightened by.
constexpr float SHARD_BRIGHTENING = 0.3f;
// The blow's force on a shard is this over its squared distance from the blow.
constexpr float FORCE_FALLOFF = 40.0f;
// Each velocity component is jittered by up to this either way.
constexpr float SHARD_JITTER = 25.0f;
// Collision of the shards: spread, gravity and damping.
constexpr float SHARD_SPREAD = 0.3f;
constexpr float SHARD_GRAVITY = 500.0f;
constexpr float SHARD_DAMPING = 0.3f;
// The slowest speed before any shard is seen.
constexpr float NO_SHARD_SPEED = 1.0e10f;

Vector PaneLight(const Vector &origin)
{
	// Without an engine interface the pane counts as fully lit.
	Vector light = g_pEngineClient ? g_pEngineClient->LightAtPoint(origin, true) : Vector(1.0f, 1.0f, 1.0f);
	// Moves each channel 30% of the way to 1: 0 becomes 0.3, 0.5 becomes 0.65 and 1 stays 1.
	for (int i = 0; i < 3; ++i)
		light[i] += (1.0f - light[i]) * SHARD_BRIGHTENING;
	return light;
}

// Whole shards along a side, truncated; none for a side or a shard size
// that is not a positive number, and never more than the emitter can hold.
int ShardsAlong(float flLength, float flShardSize, int nMost)
{
	// Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
	if (!(flShardSize > 0.0f))
		return 0;
	const float flShards = flLength / flShardSize;
	// Catches NaN again, and sides shorter than one shard.
	if (!(flShards >= 1.0f))
		return 0;
	// The limit is applied while the value is still a float, because converting a float too large
	// for int is undefined. A side of 16 with shards of 3 gives 5.33, hence 5.
	return static_cast<int>(std::min(flShards, static_cast<float>(nMost)));
}

// The platform's 15-bit random integer scaled into -25..25.
float ShardJitter()
{
	// A fraction of 0 gives -25, 0.5 gives 0 and 1 gives 25.
	return Rand15ReciprocalFraction() * 2.0f * SHARD_JITTER - SHARD_JITTER;
}

unsigned char ShardByte(float flValue)
{
	// Clamping comes first because converting an out-of-range float to a byte is undefined; the
	// fraction is then cut off, so 200.7 becomes 200.
	return static_cast<unsigned char>(std::clamp(flValue, 0.0f, 255.0f));
}

// Three times in four the blow pushes the shard: its force, weakened with the
// squared distance unless the shard is right at the point struck.
Vector ShardPush(const C_TEShatterSurface &pane, const Vector &point)
{
	// A shard left out of the push gets a zero vector, which also pulls the slowest speed in
	// ShatterPane down to 0.
	if (EngineRandomInt(0, 3) == 0)
		return Vector(0.0f, 0.0f, 0.0f);
	Vector push = pane.m_vecForce;
	const Vector offset = point - pane.m_vecForcePos;
	const float flDistSqr = offset.LengthSqr();
	// Distance changes the strength but not the direction, which stays that of m_vecForce. At 10
	// units the factor is 40/100 = 0.4; at 2 units it is 40/4 = 10, so close shards get more than
	// the full force. The test avoids dividing by zero.
	if (flDistSqr > 0.0f)
		push *= FORCE_FALLOFF / flDistSqr;
	return push;
}

void FillShard(Particle3D &shard, const C_TEShatterSurface &pane, const Vector &push, const Vector &light)
{
	shard.m_flLifeLeft = EngineRandomFloat(2.0f, 5.0f);
	// Jitter is added on top of the push, so shards the blow missed still drift apart.
	shard.m_vecVelocity = push;
	shard.m_vecVelocity.x += ShardJitter();
	shard.m_vecVelocity.y += ShardJitter();
	shard.m_vecVelocity.z += ShardJitter();
	const float flSize = pane.m_flShardSize;
	// The size varies by half either way: a shard size of 3 gives 1.5 to 4.5, stored as a whole
	// number from 1 to 4.
	shard.m_ucSize = ShardByte(EngineRandomFloat(-0.5f * flSize, 0.5f * flSize) + flSize);
	// Every shard starts with the pane's own angles, so the pane looks whole before the spin takes
	// over.
	shard.m_angAngles = pane.m_vecAngles;
	shard.m_flAngularSpeed = EngineRandomFloat(-400.0f, 400.0f);
	for (int i = 0; i < 3; ++i)
	{
		// A colour of 200 under light 0.65 gives 130; light above 1 can pass 255, where ShardByte
		// stops it.
		shard.m_ucFrontColor[i] = ShardByte(static_cast<float>(pane.m_uchFrontColor[i]) * light[i]);
		shard.m_ucBackColor[i] = ShardByte(static_cast<float>(pane.m_uchBackColor[i]) * light[i]);
	}
}

void ShatterPane(const C_TEShatterSurface &pane)
{
	ParticleEffectPtr pEffect = CSimple3DEmitter::Create("C_TEShatterSurface 1");
	// The reference borrows from pEffect, which keeps the emitter alive until this function ends.
	auto &shards = *static_cast<CSimple3DEmitter *>(pEffect.Get());
	shards.SetSortOrigin(pane.m_vecOrigin);
	const Vector light = PaneLight(pane.m_vecOrigin);
	const char *const *ppszMaterials = pane.m_nSurfaceType == 0 ? GLASS_SHARDS : TILE_SHARDS;
	const PMaterialHandle hMaterials[2] = {shards.FindOrAddMaterial(ppszMaterials[0]),
										   shards.FindOrAddMaterial(ppszMaterials[1])};
	const float flShard = pane.m_flShardSize;
	constexpr int MOST_SHARDS = CParticleEffectBinding::MAX_PARTICLES;
	const int nColumns = ShardsAlong(pane.m_flWidth, flShard, MOST_SHARDS);
	// Columns take their share of the limit first and rows get what is left, so columns times rows
	// stays within MOST_SHARDS. The max avoids dividing by zero when there are no columns.
	const int nRows = ShardsAlong(pane.m_flHeight, flShard, MOST_SHARDS / std::max(nColumns, 1));
	Vector right;
	Vector up;
	AnglesToVectors(pane.m_vecAngles, nullptr, &right, &up);
	// Scaled to one shard's length, so that adding right or up moves exactly one cell.
	right *= flShard;
	up *= flShard;
	Vector point = pane.m_vecOrigin;
	point.x += flShard * 0.5f;
	point.z += flShard * 0.5f;
	float flMinSpeed = NO_SHARD_SPEED;
	float flMaxSpeed = 0.0f;
	for (int column = 0; column < nColumns; ++column)
	{
		for (int row = 0; row < nRows; ++row)
		{
			const PMaterialHandle hMaterial = EngineRandomInt(0, 1) != 0 ? hMaterials[0] : hMaterials[1];
			auto *pShard = static_cast<Particle3D *>(shards.AddParticle(sizeof(Particle3D), hMaterial, point));
			const Vector push = ShardPush(pane, point);
			// The emitter may give no particle; the walk still goes on, and the push still counts
			// towards the speed range.
			if (pShard)
				FillShard(*pShard, pane, push, light);
			// Measured from the push alone, without the jitter added in FillShard.
			const float flSpeed = push.Length();
			flMaxSpeed = std::max(flMaxSpeed, flSpeed);
			flMinSpeed = std::min(flMinSpeed, flSpeed);
			point += up;
		}
		// Undoes the column's upward steps, returning to its bottom cell before moving one cell
		// right.
		point -= up * static_cast<float>(nRows);
		point += right;
	}
	// Normalizes a copy, since the pane is const and its force must keep its length.
	Vector forceDir = pane.m_vecForce;
	VectorNormalize(forceDir);
	shards.m_Collision.Setup(pane.m_vecOrigin, &forceDir, SHARD_SPREAD, flMinSpeed, flMaxSpeed, SHARD_GRAVITY,
							 SHARD_DAMPING);
}
} // namespace

C_TEShatterSurface &TEShatterSurfaceReceiver()
{
	return s_TEShatterSurfaceReceiver;
}

// The angles are received as one vector prop, which relies on QAngle being laid out like Vector.
// The colour entries step one byte at a time, and their trailing 1 matches the size of an unsigned
// char element.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEShatterSurface, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TEShatterSurface, m_vecOrigin))),
	MakeRecvPropVector("m_vecAngles", static_cast<int>(offsetof(C_TEShatterSurface, m_vecAngles))),
	MakeRecvPropVector("m_vecForce", static_cast<int>(offsetof(C_TEShatterSurface, m_vecForce))),
	MakeRecvPropVector("m_vecForcePos", static_cast<int>(offsetof(C_TEShatterSurface, m_vecForcePos))),
	MakeRecvPropFloat("m_flWidth", static_cast<int>(offsetof(C_TEShatterSurface, m_flWidth))),
	MakeRecvPropFloat("m_flHeight", static_cast<int>(offsetof(C_TEShatterSurface, m_flHeight))),
	MakeRecvPropFloat("m_flShardSize", static_cast<int>(offsetof(C_TEShatterSurface, m_flShardSize))),
	MakeRecvPropInt("m_nSurfaceType", static_cast<int>(offsetof(C_TEShatterSurface, m_nSurfaceType))),
	MakeRecvPropInt("m_uchFrontColor[0]", static_cast<int>(offsetof(C_TEShatterSurface, m_uchFrontColor) + 0), 1),
	MakeRecvPropInt("m_uchFrontColor[1]", static_cast<int>(offsetof(C_TEShatterSurface, m_uchFrontColor) + 1), 1),
	MakeRecvPropInt("m_uchFrontColor[2]", static_cast<int>(offsetof(C_TEShatterSurface, m_uchFrontColor) + 2), 1),
	MakeRecvPropInt("m_uchBackColor[0]", static_cast<int>(offsetof(C_TEShatterSurface, m_uchBackColor) + 0), 1),
	MakeRecvPropInt("m_uchBackColor[1]", static_cast<int>(offsetof(C_TEShatterSurface, m_uchBackColor) + 1), 1),
	MakeRecvPropInt("m_uchBackColor[2]", static_cast<int>(offsetof(C_TEShatterSurface, m_uchBackColor) + 2), 1),
RECEIVE_TABLE_END(DT_TEShatterSurface);

CLIENT_TEMPENTITY_REGISTER(C_TEShatterSurface, DT_TEShatterSurface, CTEShatterSurface, TEShatterSurfaceReceiver)

void C_TEShatterSurface::PostDataUpdate(DataUpdateType_t)
{
	// The pane is passed as const, so the receiver's fields are unchanged after the effect.
	ShatterPane(*this);
}

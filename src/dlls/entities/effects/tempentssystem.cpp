/*
 * Takes requests for temporary effects and handles them in one or both of two ways: by storing a
 * record in a bounded queue, or by filling the shared entity of that kind and playing it back.
 * Explosions, smoke and sprites are only played back, world decals from WorldDecal are recorded
 * and played back, and the other requests are only recorded. Recording goes through Record, which
 * fills the common fields before the caller adds its own; playback goes through Send, which leaves
 * out the suppressed host.
 */
#include "dlls/entities/effects/tempentssystem.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/effects/tempentities.h"
#include "interfaces/irecipientfilter.h"

namespace
{
CTempEntsSystem g_TempEntsSystem;

// The players of a filter less one: the suppressed host.
class CFilterWithoutHost final : public IRecipientFilter
{
public:
	// Copies the flags and the remaining indices up front, so the original filter is not needed
	// after construction. A filter of players 1, 2 and 3 with host 2 becomes slots 0 and 1,
	// holding 1 and 3.
	CFilterWithoutHost(const IRecipientFilter &filter, int nHostIndex)
		: m_bReliable(filter.IsReliable()), m_bInitMessage(filter.IsInitMessage())
	{
		for (int slot = 0; slot < filter.GetRecipientCount(); ++slot)
		{
			if (filter.GetRecipientIndex(slot) != nHostIndex)
				m_Recipients.push_back(filter.GetRecipientIndex(slot));
		}
	}
	bool IsReliable() const override { return m_bReliable; }
	bool IsInitMessage() const override { return m_bInitMessage; }
	int GetRecipientCount() const override { return static_cast<int>(m_Recipients.size()); }
	int GetRecipientIndex(int slot) const override
	{
		// A slot out of range, negative ones included, gives -1 instead of reading outside the
		// vector.
		return slot >= 0 && slot < GetRecipientCount() ? m_Recipients[static_cast<size_t>(slot)] : -1;
	}

private:
	bool m_bReliable;
	bool m_bInitMessage;
	std::vector<int> m_Recipients;
};
} // namespace

ITempEntsSystem *te = &g_TempEntsSystem;

CTempEntsSystem &TempEntsSystem()
{
	return g_TempEntsSystem;
}

// Starts a record with the fields shared by the kinds and returns it for the caller to complete;
// fields left alone keep their defaults, such as -1 for the decal index. The reference is good
// until the record is dropped or the queue is cleared. Only the pointer to the kind is kept, so it
// must outlive the record, as the string literals passed here do.
TempEntRecord_t &CTempEntsSystem::Record(const char *pszKind, IRecipientFilter &filter, float delay,
										 const Vector &position)
{
	// Makes room before adding, so the queue never grows past the limit: with 1024 records held,
	// the next request drops the first and the count stays 1024.
	if (m_Records.size() >= MAX_RECORDS)
		m_Records.pop_front();
	TempEntRecord_t &record = m_Records.emplace_back();
	record.m_pszKind = pszKind;
	// The recipients are copied as they stand in the filter, a suppressed host among them, because
	// only Send takes the host out.
	for (int slot = 0; slot < filter.GetRecipientCount(); ++slot)
		record.m_Recipients.push_back(filter.GetRecipientIndex(slot));
	record.m_bInitMessage = filter.IsInitMessage();
	record.m_flDelay = delay;
	record.m_vecPosition = position;
	return record;
}

void CTempEntsSystem::Decal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start,
							int nEntityIndex, int nHitbox, int nDecalIndex)
{
	RecordTracedDecal("Decal", filter, delay, position, start, nEntityIndex, nHitbox, nDecalIndex);
}

void CTempEntsSystem::BSPDecal(IRecipientFilter &filter, float delay, const Vector &position, int nEntityIndex,
							   int nDecalIndex)
{
	TempEntRecord_t &record = Record("BSP Decal", filter, delay, position);
	record.m_nEntityIndex = nEntityIndex;
	record.m_nDecalIndex = nDecalIndex;
}

void CTempEntsSystem::ProjectDecal(IRecipientFilter &filter, float delay, const Vector &position,
								   const QAngle &angles, float distance, int nDecalIndex)
{
	TempEntRecord_t &record = Record("Projected Decal", filter, delay, position);
	record.m_angAngles = angles;
	record.m_flDistance = distance;
	record.m_nDecalIndex = nDecalIndex;
}

void CTempEntsSystem::EntityDecal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start,
								  int nEntityIndex, int nHitbox, int nDecalIndex)
{
	RecordTracedDecal("Entity Decal", filter, delay, position, start, nEntityIndex, nHitbox, nDecalIndex);
}

// Shared by Decal, EntityDecal and SendDecal, whose records differ only in the kind.
void CTempEntsSystem::RecordTracedDecal(const char *pszKind, IRecipientFilter &filter, float delay,
										const Vector &position, const Vector &start, int nEntityIndex, int nHitbox,
										int nDecalIndex)
{
	TempEntRecord_t &record = Record(pszKind, filter, delay, position);
	record.m_vecStart = start;
	record.m_nEntityIndex = nEntityIndex;
	record.m_nHitbox = nHitbox;
	record.m_nDecalIndex = nDecalIndex;
}

// The record and the playback are separate: the record lists the filter's full recipients, while
// the players reached are those Send leaves.
void CTempEntsSystem::WorldDecal(IRecipientFilter &filter, float delay, const Vector &position, int nDecalIndex)
{
	TempEntRecord_t &record = Record("World Decal", filter, delay, position);
	record.m_nDecalIndex = nDecalIndex;
	CTEWorldDecal &decal = TE_WorldDecalEntity();
	decal.m_vecOrigin = position;
	decal.m_nIndex = nDecalIndex;
	Send(decal, filter, delay);
}

void CTempEntsSystem::SendDecal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start,
								int nEntityIndex, int nHitbox, int nDecalIndex)
{
	// Entity 0 is the world, so a hit on it is recorded as a world decal and a hit on entity 5,
	// say, as an entity decal. Either way this only records; it does not go through Send as
	// WorldDecal does.
	RecordTracedDecal(nEntityIndex == 0 ? "World Decal" : "Entity Decal", filter, delay, position, start,
					  nEntityIndex, nHitbox, nDecalIndex);
}

void CTempEntsSystem::BloodStream(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
								  int r, int g, int b, int a, int amount)
{
	TempEntRecord_t &record = Record("Blood Stream", filter, delay, origin);
	// The record has no direction field of its own, so for this kind m_vecStart holds the
	// direction of the stream, not a point.
	record.m_vecStart = direction;
	record.m_rgba[0] = r;
	record.m_rgba[1] = g;
	record.m_rgba[2] = b;
	record.m_rgba[3] = a;
	record.m_nCount = amount;
}

// No decal index is given for this kind, so the record keeps -1 there and names the player
// instead.
void CTempEntsSystem::PlayerDecal(IRecipientFilter &filter, float delay, const Vector &position, int nPlayerIndex,
								  int nEntityIndex)
{
	TempEntRecord_t &record = Record("Player Decal", filter, delay, position);
	record.m_nPlayerIndex = nPlayerIndex;
	record.m_nEntityIndex = nEntityIndex;
}

void CTempEntsSystem::Bubbles(IRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs,
							  float height, int nModelIndex, int count, float speed)
{
	RecordBubbles("Bubbles", filter, delay, mins, maxs, height, nModelIndex, count, speed);
}

void CTempEntsSystem::BubbleTrail(IRecipientFilter &filter, float delay, const Vector &from, const Vector &to,
								  float height, int nModelIndex, int count, float speed)
{
	RecordBubbles("Bubble Trail", filter, delay, from, to, height, nModelIndex, count, speed);
}

void CTempEntsSystem::SendPhysicsProp(IRecipientFilter &filter, float delay, int nModelIndex, const Vector &origin,
									  const QAngle &angles, const Vector &velocity, int flags)
{
	TempEntRecord_t &record = Record("physicsprop", filter, delay, origin);
	record.m_nModelIndex = nModelIndex;
	record.m_angAngles = angles;
	record.m_vecVelocity = velocity;
	record.m_nFlags = flags;
}

// The two corners or end points share the same pair of fields, so a reader must look at the kind
// to tell a box from a line.
void CTempEntsSystem::RecordBubbles(const char *pszKind, IRecipientFilter &filter, float delay, const Vector &a,
									const Vector &b, float height, int nModelIndex, int count, float speed)
{
	TempEntRecord_t &record = Record(pszKind, filter, delay, a);
	record.m_vecStart = b;
	record.m_flHeight = height;
	record.m_nModelIndex = nModelIndex;
	record.m_nCount = count;
	record.m_flSpeed = speed;
}

void CTempEntsSystem::Send(CBaseTempEntity &tempEntity, IRecipientFilter &filter, float delay)
{
	const CBaseEntity *pHost = GetSuppressHost();
	if (!pHost)
	{
		// With no host to leave out, the caller's filter goes on unchanged, even when it has no
		// recipients; the check for an empty list applies only to the reduced filter below.
		tempEntity.Create(filter, delay);
		return;
	}
	CFilterWithoutHost withoutHost(filter, pHost->entindex());
	if (withoutHost.GetRecipientCount() > 0)
		tempEntity.Create(withoutHost, delay);
}

void CTempEntsSystem::Explosion(IRecipientFilter &filter, float delay, const Vector &position, int nModelIndex,
								float scale, int frameRate, int flags, int radius, int magnitude, const Vector *pNormal,
								unsigned char materialType)
{
	// The instance is shared between calls, so every field has to be set each time; one left out
	// would carry over from the previous explosion.
	CTEExplosion &explosion = TE_ExplosionEntity();
	explosion.m_vecOrigin = position;
	explosion.m_nModelIndex = nModelIndex;
	explosion.m_fScale = scale;
	explosion.m_nFrameRate = frameRate;
	explosion.m_nFlags = flags;
	// The null case must write zeros too, or the normal of an earlier blast would remain.
	explosion.m_vecNormal = pNormal ? *pNormal : Vector(0.0f, 0.0f, 0.0f);
	// Widening from unsigned char keeps the value within 0 to 255, which fits the 8 unsigned bits
	// of its send property.
	explosion.m_chMaterialType = materialType;
	explosion.m_nRadius = radius;
	explosion.m_nMagnitude = magnitude;
	Send(explosion, filter, delay);
}

void CTempEntsSystem::Smoke(IRecipientFilter &filter, float delay, const Vector &position, int nModelIndex,
							float scale, int frameRate)
{
	CTESmoke &smoke = TE_SmokeEntity();
	smoke.m_vecOrigin = position;
	smoke.m_nModelIndex = nModelIndex;
	smoke.m_fScale = scale;
	smoke.m_nFrameRate = frameRate;
	Send(smoke, filter, delay);
}

void CTempEntsSystem::Sprite(IRecipientFilter &filter, float delay, const Vector &position, int nModelIndex,
							 float size, int brightness)
{
	CTESprite &sprite = TE_SpriteEntity();
	sprite.m_vecOrigin = position;
	sprite.m_nModelIndex = nModelIndex;
	sprite.m_fScale = size;
	sprite.m_nBrightness = brightness;
	Send(sprite, filter, delay);
}

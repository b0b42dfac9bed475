#include "dlls/entities/effects/tempentssystem.h"

#include "interfaces/irecipientfilter.h"

namespace
{
CTempEntsSystem g_TempEntsSystem;
} // namespace

ITempEntsSystem *te = &g_TempEntsSystem;

CTempEntsSystem &TempEntsSystem()
{
	return g_TempEntsSystem;
}

TempEntRecord_t &CTempEntsSystem::Record(const char *pszKind, IRecipientFilter &filter, float delay,
										 const Vector &position)
{
	if (m_Records.size() >= MAX_RECORDS)
		m_Records.pop_front();
	TempEntRecord_t &record = m_Records.emplace_back();
	record.m_pszKind = pszKind;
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

void CTempEntsSystem::WorldDecal(IRecipientFilter &filter, float delay, const Vector &position, int nDecalIndex)
{
	TempEntRecord_t &record = Record("World Decal", filter, delay, position);
	record.m_nDecalIndex = nDecalIndex;
}

void CTempEntsSystem::SendDecal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start,
								int nEntityIndex, int nHitbox, int nDecalIndex)
{
	RecordTracedDecal(nEntityIndex == 0 ? "World Decal" : "Entity Decal", filter, delay, position, start,
					  nEntityIndex, nHitbox, nDecalIndex);
}

void CTempEntsSystem::BloodStream(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
								  int r, int g, int b, int a, int amount)
{
	TempEntRecord_t &record = Record("Blood Stream", filter, delay, origin);
	record.m_vecStart = direction;
	record.m_rgba[0] = r;
	record.m_rgba[1] = g;
	record.m_rgba[2] = b;
	record.m_rgba[3] = a;
	record.m_nCount = amount;
}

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

/*
 * Turns temporary-entity requests into plain records that can be read back later. An effect call
 * flattens its recipient filter into a list of indices, bundles that with its arguments and hands
 * the record to KeepRecord with the vector for that kind. The kinds sit in separate vectors, so
 * the order between, say, a decal and a sprite is not recorded.
 */
#include "cl_dll/clienteffects/tempentssystem.h"

#include "game_shared/keptrecords.h"
#include "interfaces/irecipientfilter.h"

namespace
{
std::vector<int> RecipientsOf(const IRecipientFilter &filter)
{
	std::vector<int> recipients;
	for (int slot = 0; slot < filter.GetRecipientCount(); ++slot)
		recipients.push_back(filter.GetRecipientIndex(slot));
	return recipients;
}
} // namespace

void C_TempEntsSystem::EntityDecal(IRecipientFilter &filter, float delay, const Vector &position,
								   const Vector &start, int entIndex, int hitbox, int decalIndex)
{
	// The braces fill the record by position, so the arguments must follow the field order of
	// teentitydecal_t.
	KeepRecord(m_EntityDecals, teentitydecal_t{RecipientsOf(filter), delay, position, start, entIndex, hitbox, decalIndex});
}

void C_TempEntsSystem::Bubbles(IRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs,
							   float height, int modelIndex, int count, float speed)
{
	KeepRecord(m_Bubbles, tebubbles_t{RecipientsOf(filter), delay, mins, maxs, height, modelIndex, count, speed});
}

void C_TempEntsSystem::Sprite(IRecipientFilter &filter, float delay, const Vector &origin, int modelIndex,
							  float scale, int frameRate)
{
	KeepRecord(m_Sprites, tesprite_t{RecipientsOf(filter), delay, origin, modelIndex, scale, frameRate});
}

void C_TempEntsSystem::ClearRecords()
{
	m_EntityDecals.clear();
	m_Bubbles.clear();
	m_Sprites.clear();
}

C_TempEntsSystem &TempEntsSystem()
{
	static C_TempEntsSystem s_System;
	return s_System;
}

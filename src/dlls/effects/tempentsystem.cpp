/*
 * Turns each request for a temporary effect into one tempentmessage_t appended to m_Sent, in the
 * order of the calls. The public methods go through Record(), which fills the part common to all
 * kinds, and then write their own fields into the entry it returns. Nothing is removed until
 * ClearSentMessages() is called, so the list grows with each request.
 */
#include "dlls/effects/tempentsystem.h"

#include "interfaces/irecipientfilter.h"

namespace
{
CTempEntsSystem g_TempEnts;
} // namespace

// The object itself has internal linkage, so other files reach it through this pointer.
CTempEntsSystem *te = &g_TempEnts;

// The reference points into m_Sent and holds only until the next entry is added or the list is
// cleared, so callers fill it at once and do not keep it. The recipients are counted now; later
// changes to the filter do not alter the entry. The kind must not be null, since it is copied into
// a std::string.
tempentmessage_t &CTempEntsSystem::Record(const char *pszKind, IRecipientFilter &filter, float delay)
{
	tempentmessage_t &message = m_Sent.emplace_back();
	message.m_strKind = pszKind;
	message.m_nRecipients = filter.GetRecipientCount();
	message.m_flDelay = delay;
	return message;
}

void CTempEntsSystem::BloodStream(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
								  int r, int g, int b, int a, int amount)
{
	tempentmessage_t &message = Record("Blood Stream", filter, delay);
	message.m_vecPosition = origin;
	message.m_vecOther = direction;
	message.m_rgba[0] = r;
	message.m_rgba[1] = g;
	message.m_rgba[2] = b;
	message.m_rgba[3] = a;
	message.m_nCount = amount;
}

void CTempEntsSystem::PlayerDecal(IRecipientFilter &filter, float delay, const Vector &position, int playerIndex,
								  int entIndex)
{
	tempentmessage_t &message = Record("Player Decal", filter, delay);
	message.m_vecPosition = position;
	message.m_nPlayerIndex = playerIndex;
	message.m_nEntIndex = entIndex;
}

void CTempEntsSystem::Bubbles(IRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs,
							  float height, int modelIndex, int count, float speed)
{
	RecordBubbles("Bubbles", filter, delay, mins, maxs, height, modelIndex, count, speed);
}

void CTempEntsSystem::BubbleTrail(IRecipientFilter &filter, float delay, const Vector &from, const Vector &to,
								  float height, int modelIndex, int count, float speed)
{
	RecordBubbles("Bubble Trail", filter, delay, from, to, height, modelIndex, count, speed);
}

void CTempEntsSystem::RecordBubbles(const char *pszKind, IRecipientFilter &filter, float delay, const Vector &a,
									const Vector &b, float height, int modelIndex, int count, float speed)
{
	tempentmessage_t &message = Record(pszKind, filter, delay);
	message.m_vecPosition = a;
	message.m_vecOther = b;
	message.m_flHeight = height;
	message.m_nModelIndex = modelIndex;
	message.m_nCount = count;
	message.m_flSpeed = speed;
}

void CTempEntsSystem::SendDecal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start,
								int entIndex, int hitbox, int decalIndex)
{
	// Index 0 gives "World Decal" and any other value, such as 5, "Entity Decal". The remaining
	// fields are stored alike for both.
	tempentmessage_t &message = Record(entIndex == 0 ? "World Decal" : "Entity Decal", filter, delay);
	message.m_vecPosition = position;
	message.m_vecOther = start;
	message.m_nEntIndex = entIndex;
	message.m_nHitbox = hitbox;
	message.m_nDecalIndex = decalIndex;
}

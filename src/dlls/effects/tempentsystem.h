// The temporary-entity messages the entity framework sends: blood streams,
// decals, bubbles and bubble trails. Until the client's messages exist the
// system keeps each message it was asked to send, with its recipients' count.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <string>
#include <vector>

class IRecipientFilter;

// One message; each kind fills the fields it has and leaves the others zero.
struct tempentmessage_t
{
	std::string m_strKind;
	int m_nRecipients = 0;
	float m_flDelay = 0.0f;
	Vector m_vecPosition{0.0f, 0.0f, 0.0f}; // origin, position, mins or from
	Vector m_vecOther{0.0f, 0.0f, 0.0f};	// direction, start, maxs or to
	float m_flHeight = 0.0f;
	int m_nModelIndex = 0;
	int m_nCount = 0; // count or amount
	float m_flSpeed = 0.0f;
	int m_nEntIndex = 0;
	int m_nPlayerIndex = 0;
	int m_nHitbox = 0;
	int m_nDecalIndex = 0;
	int m_rgba[4] = {0, 0, 0, 0};
};

class CTempEntsSystem
{
public:
	void BloodStream(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction, int r,
					 int g, int b, int a, int amount);
	void PlayerDecal(IRecipientFilter &filter, float delay, const Vector &position, int playerIndex, int entIndex);
	void Bubbles(IRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs, float height,
				 int modelIndex, int count, float speed);
	void BubbleTrail(IRecipientFilter &filter, float delay, const Vector &from, const Vector &to, float height,
					 int modelIndex, int count, float speed);
	// The world decal without an entity (index 0), else the entity decal.
	void SendDecal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start, int entIndex,
				   int hitbox, int decalIndex);

	const std::vector<tempentmessage_t> &SentMessages() const { return m_Sent; }
	void ClearSentMessages() { m_Sent.clear(); }

private:
	tempentmessage_t &Record(const char *pszKind, IRecipientFilter &filter, float delay);
	// Bubbles in a box (mins, maxs) or along a line (from, to).
	void RecordBubbles(const char *pszKind, IRecipientFilter &filter, float delay, const Vector &a, const Vector &b,
					   float height, int modelIndex, int count, float speed);

	std::vector<tempentmessage_t> m_Sent;
};

extern CTempEntsSystem *te;

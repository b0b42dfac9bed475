// C_TempEntsSystem: the temporary entities the client makes itself while it
// predicts (entity decals, bubbles, sprites), addressed to a recipient filter.
// First form: nothing is drawn yet; each request is kept, in order, with the
// filter's recipients.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <vector>

class IRecipientFilter;

struct teentitydecal_t
{
	std::vector<int> m_Recipients;
	float m_flDelay;
	Vector m_vecPosition;
	Vector m_vecStart;
	int m_nEntIndex;
	int m_nHitbox;
	int m_nDecalIndex;
};

struct tebubbles_t
{
	std::vector<int> m_Recipients;
	float m_flDelay;
	Vector m_vecMins;
	Vector m_vecMaxs;
	float m_flHeight;
	int m_nModelIndex;
	int m_nCount;
	float m_flSpeed;
};

struct tesprite_t
{
	std::vector<int> m_Recipients;
	float m_flDelay;
	Vector m_vecOrigin;
	int m_nModelIndex;
	float m_flScale;
	int m_nFrameRate;
};

class C_TempEntsSystem
{
public:
	// A decal on a hit box of an entity, traced from start to position.
	void EntityDecal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start,
					 int entIndex, int hitbox, int decalIndex);
	// Bubbles rising height units in the box, at the speed.
	void Bubbles(IRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs, float height,
				 int modelIndex, int count, float speed);
	// A sprite shown once at the origin.
	void Sprite(IRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float scale,
				int frameRate);

	const std::vector<teentitydecal_t> &EntityDecals() const { return m_EntityDecals; }
	const std::vector<tebubbles_t> &BubbleEffects() const { return m_Bubbles; }
	const std::vector<tesprite_t> &Sprites() const { return m_Sprites; }
	void ClearRecords();

private:
	std::vector<teentitydecal_t> m_EntityDecals;
	std::vector<tebubbles_t> m_Bubbles;
	std::vector<tesprite_t> m_Sprites;
};

C_TempEntsSystem &TempEntsSystem();

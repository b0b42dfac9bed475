// The hitbox sets of a model file and their hitboxes.
#pragma once

#include "game_shared/studio/studiorecord.h"
#include "ostrum1/mathlib/vector.h"

#include <cstddef>

struct StudioHitbox_t
{
	int m_nBone;
	int m_nGroup;
	Vector m_vecMin; // in the bone's space
	Vector m_vecMax;
	int m_nUnread32[9];
};
static_assert(sizeof(StudioHitbox_t) == 68);
static_assert(offsetof(StudioHitbox_t, m_vecMax) == 20);

struct StudioHitboxSet_t
{
	int m_nNameOffset;
	int m_nHitboxes;
	int m_nHitboxOffset;

	const char *Name() const { return StudioText(this, m_nNameOffset); }
	const StudioHitbox_t &Hitbox(int i) const { return StudioArrayRecord<StudioHitbox_t>(this, m_nHitboxOffset, m_nHitboxes, i); }
};
static_assert(sizeof(StudioHitboxSet_t) == 12);

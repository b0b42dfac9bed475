// The IK chains of a model file and their links.
#pragma once

#include "game_shared/studio/studiorecord.h"
#include "ostrum1/mathlib/vector.h"

#include <cstddef>

// The links a solver uses: thigh, knee, foot.
constexpr int STUDIO_IK_CHAIN_LINKS = 3;

struct StudioIKLink_t
{
	int m_nBone;
	Vector m_vecKneeDir; // in the first link's bone space; zero for none
	int m_nUnused16[3];
};
static_assert(sizeof(StudioIKLink_t) == 28);

struct StudioIKChain_t
{
	int m_nNameOffset;
	int m_nUnread4;
	int m_nLinks;
	int m_nLinkOffset;

	const char *Name() const { return StudioText(this, m_nNameOffset); }
	const StudioIKLink_t &Link(int i) const { return StudioArrayRecord<StudioIKLink_t>(this, m_nLinkOffset, m_nLinks, i); }
};
static_assert(sizeof(StudioIKChain_t) == 16);

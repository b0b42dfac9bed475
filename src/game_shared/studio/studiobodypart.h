// The body parts of a model file: each a choice among models, which carry eyeballs.
#pragma once

#include "game_shared/studio/studiorecord.h"
#include "ostrum1/mathlib/vector.h"

#include <cstddef>

struct StudioEyeball_t
{
	int m_nUnread0;
	int m_nBone;
	Vector m_vecOrigin;
	// Unread bytes still hold their place: an eyeball's size is the step from one array record to
	// the next, here 4 + 4 + 12 + 152 = 172.
	unsigned char m_Unread20[152];
};
static_assert(sizeof(StudioEyeball_t) == 172);
static_assert(offsetof(StudioEyeball_t, m_vecOrigin) == 8);

struct StudioBodyModel_t
{
	unsigned char m_Unread0[100];
	int m_nEyeballs;
	int m_nEyeballOffset;
	unsigned char m_Unread108[40];

	// The offset counts from this record's own address, so use the record where it lies in the
	// file's image; a copy elsewhere would look for its eyeballs in the wrong memory.
	const StudioEyeball_t &Eyeball(int i) const
	{
		return StudioArrayRecord<StudioEyeball_t>(this, m_nEyeballOffset, m_nEyeballs, i);
	}
};
static_assert(sizeof(StudioBodyModel_t) == 148);
static_assert(offsetof(StudioBodyModel_t, m_nEyeballs) == 100);
static_assert(offsetof(StudioBodyModel_t, m_nEyeballOffset) == 104);

struct StudioBodyPart_t
{
	int m_nNameOffset;
	int m_nModels;
	int m_nBase;
	int m_nModelOffset;

	const char *Name() const { return StudioText(this, m_nNameOffset); }
	const StudioBodyModel_t &Model(int i) const
	{
		// Counted from the body part, while eyeballs count from their model.
		return StudioArrayRecord<StudioBodyModel_t>(this, m_nModelOffset, m_nModels, i);
	}
};
static_assert(sizeof(StudioBodyPart_t) == 16);

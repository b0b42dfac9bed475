// The attachments of a model file: named frames fixed to bones.
#pragma once

#include "game_shared/studio/studiorecord.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <cstddef>

// Attachment flag: the frame keeps the world's axes and only follows its bone's position.
constexpr int STUDIO_ATTACHMENT_WORLD_AXES = 0x10000;

struct StudioAttachment_t
{
	int m_nNameOffset;
	int m_nFlags;
	int m_nBone;
	Matrix3x4 m_matLocal; // in the bone's space
	int m_nUnused60[8];

	const char *Name() const { return StudioText(this, m_nNameOffset); }
};
static_assert(sizeof(StudioAttachment_t) == 92);
static_assert(offsetof(StudioAttachment_t, m_matLocal) == 12);

// What saving and restoring share in converting fields: the fixed array entity
// references are converted in, the vector that stands for "no position", and
// where an embedded field's elements lie.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/mathlib/vector.h"

#include <cfloat>
#include <cstddef>

// Entity references are converted in fixed arrays of this many elements.
constexpr int MAX_ENTITYARRAY = 1024;

// A vector of FLT_MAX on every axis marks an unset position.
inline bool IsInvalidVector(const Vector &v)
{
	return v.x == FLT_MAX && v.y == FLT_MAX && v.z == FLT_MAX;
}

// Element i of an embedded field: behind the pointer of a pointer field, else i
// element sizes into the field.
inline const void *EmbeddedElement(const void *pData, const fielddesc_t &field, int i)
{
	if (field.m_nFlags & FIELDFLAG_POINTER)
		return *static_cast<void *const *>(pData);
	return static_cast<const char *>(pData) + static_cast<ptrdiff_t>(i) * field.m_nSizeInBytes;
}

inline void *EmbeddedElement(void *pData, const fielddesc_t &field, int i)
{
	if (field.m_nFlags & FIELDFLAG_POINTER)
		return *static_cast<void **>(pData);
	return static_cast<char *>(pData) + static_cast<ptrdiff_t>(i) * field.m_nSizeInBytes;
}

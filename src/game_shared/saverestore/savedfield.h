// Entries for records described by hand (an output's connections, a queued
// event, a variant's value): one saved element of a type, sized by the type.
#pragma once

#include "game_shared/datadesc/datadesc.h"

inline fielddesc_t DataDescSavedField(fieldtype_t type, const char *pszName, size_t offset)
{
	return DataDescField(type, pszName, offset, 1, FIELDFLAG_SAVE, nullptr, static_cast<size_t>(FieldTypeSize(type)));
}

// C_SaveMarker ("client_savemarker"): a client-only point entity with a label
// that the client's save games keep. The developer commands "cl_savemarker X Y
// Z LABEL" (cheat) and "cl_savemarkers" place and list them, so that the
// client's part of a save can be seen working without other client-only entities.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_SaveMarker final : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_SaveMarker, C_BaseEntity);
	DATADESC_DECLARE();

	C_SaveMarker();

	int ObjectCaps() override { return BaseClass::ObjectCaps() | FCAP_SAVE_CLIENT_ONLY; }
	const char *GetClientClassName() override { return "C_SaveMarker"; }

	// A client-only marker at the point; null, with one line, when it cannot be
	// made (the client's entity list is full).
	static C_SaveMarker *Create(const Vector &origin, const char *pszLabel);

	// The label: pooled by a restore, static or pooled text otherwise.
	string_t m_Label;
};

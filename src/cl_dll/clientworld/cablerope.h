// C_CableRope: a rope hung between attachments of an animated entity's model,
// made from one entry of the model's "Cables" key block. Ropes are neither
// simulated nor drawn yet: this first form keeps what its entry asks for.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include <string>

class C_BaseAnimating;
class KeyValues;

class C_CableRope : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_CableRope, C_BaseEntity);

	const char *GetClientClassName() override { return "C_CableRope"; }

	CBaseEntityHandle m_hOwner;
	int m_nSegments = 0;
	std::string m_Material;
	float m_flWidth = 0.0f;
	// Attachment numbers (from 1) on the owner; 0 when the name is not one of its attachments.
	int m_nStartAttachment = 0;
	int m_nEndAttachment = 0;
	std::string m_Gravity;
	float m_flLength = 0.0f;
	float m_flTextureScale = 0.0f;
};

// A rope of the entity from one "Cables" entry, its attachment names resolved
// on the entity; null when none could be made.
C_CableRope *CreateRopeFromCableEntry(C_BaseAnimating *pEntity, KeyValues *pEntry);

// Ropes from the "Cables" entries of a model's key blocks.
#include "cl_dll/clientworld/cablerope.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>

// Only allocates and fills the rope; nothing here spawns or registers it, so the caller must keep
// the returned pointer. The strings are copied into the rope, which therefore does not need the
// entry afterwards.
C_CableRope *CreateRopeFromCableEntry(C_BaseAnimating *pEntity, KeyValues *pEntry)
{
	if (!pEntity || !pEntry)
		return nullptr;
	auto *pRope = new C_CableRope;
	if (!pRope)
		return nullptr;
	pRope->m_hOwner = pEntity;
	pRope->m_nSegments = pEntry->GetInt("NumSegments");
	pRope->m_Material = pEntry->GetString("Material");
	pRope->m_flWidth = pEntry->GetFloat("Width");
	// A negative result for an unknown name is raised to 0, the value that stands for no
	// attachment.
	pRope->m_nStartAttachment = std::max(pEntity->FindAttachment(pEntry->GetString("StartAttachment")), 0);
	pRope->m_nEndAttachment = std::max(pEntity->FindAttachment(pEntry->GetString("EndAttachment")), 0);
	pRope->m_Gravity = pEntry->GetString("Gravity");
	pRope->m_flLength = pEntry->GetFloat("Length");
	pRope->m_flTextureScale = pEntry->GetFloat("TextureScale");
	return pRope;
}

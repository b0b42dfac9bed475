// Ropes made on the client alone: between two entities, or from one entry of
// a model's rope blocks ("Cables").
#include "cl_dll/clientworld/c_ropekeyframe.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>

// Either entity may be null: that end is then left unlocked. The result is null when the rope
// can't be set up as a client entity.
C_RopeKeyframe *C_RopeKeyframe::Create(C_BaseEntity *pStart, C_BaseEntity *pEnd, int nStartAttachment,
									   int nEndAttachment, float flWidth, const char *pszMaterial, int nNodes,
									   int nRopeFlags)
{
	auto *pRope = new C_RopeKeyframe;
	if (!pRope->InitializeAsClientEntity(nullptr, RENDER_GROUP_OPAQUE_ENTITY))
	{
		pRope->Release();
		return nullptr;
	}
	pRope->m_hStartPoint = pStart;
	pRope->m_hEndPoint = pEnd;
	// Attachments are stored as shorts, so the clamp keeps a large index from wrapping: 40000
	// becomes 32767 and not -25536.
	pRope->m_iStartAttachment = static_cast<short>(std::clamp(nStartAttachment, -32768, 32767));
	pRope->m_iEndAttachment = static_cast<short>(std::clamp(nEndAttachment, -32768, 32767));
	pRope->m_fLockedPoints = (pStart ? ROPELOCK_START : 0) | (pEnd ? ROPELOCK_END : 0);
	pRope->m_RopeFlags = nRopeFlags;
	// A count of 0, which an entry without "NumSegments" passes, is raised to MIN_NODES.
	pRope->m_nSegments = std::clamp(nNodes, MIN_NODES, MAX_NODES);
	pRope->m_Width = flWidth;
	pRope->SetRopeMaterial(pszMaterial);
	return pRope;
}

// Both ends hang on the same entity, so only the two attachments tell them apart. Gravity stays on
// unless the entry sets it to 0.
C_RopeKeyframe *C_RopeKeyframe::CreateFromKeyValues(C_BaseAnimating *pEntity, KeyValues *pEntry)
{
	if (!pEntity || !pEntry)
		return nullptr;
	// A negative search result becomes attachment 0.
	const int nStart = std::max(pEntity->FindAttachment(pEntry->GetString("StartAttachment")), 0);
	const int nEnd = std::max(pEntity->FindAttachment(pEntry->GetString("EndAttachment")), 0);
	int nFlags = ROPEFLAG_SIMULATE;
	if (pEntry->GetInt("Gravity", 1) == 0)
		nFlags |= ROPEFLAG_NO_GRAVITY;
	C_RopeKeyframe *pRope = Create(pEntity, pEntity, nStart, nEnd, pEntry->GetFloat("Width", 0.5f),
								   pEntry->GetString("Material", ""), pEntry->GetInt("NumSegments", 0), nFlags);
	if (!pRope)
		return nullptr;
	// Create takes no length, slack or texture scale, so they are set here, before the spring
	// length is worked out again. A missing "TextureScale" keeps the rope's own value.
	pRope->m_RopeLength = pEntry->GetInt("Length", 0);
	pRope->m_TextureScale = pEntry->GetFloat("TextureScale", pRope->m_TextureScale);
	pRope->m_Slack = 0;
	pRope->RecomputeSpringLength();
	return pRope;
}

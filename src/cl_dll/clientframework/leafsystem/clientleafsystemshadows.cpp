// The leaf system's shadows: the leaves each lies in and the renderables it
// falls on, each offered a shadow once however many leaves they share.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"

#include <algorithm>

namespace
{
// How the shadow manager is told of a receiver: 0 a brush model, 1 a static
// prop, 2 a studio model.
int ReceiverKindOf(int nFlags)
{
	// The brush mark is tested first and outranks the others: marks 0x06 (static prop and brush)
	// give 0, 0x0A (static prop and studio) give 1, 0x08 alone gives 2.
	if (nFlags & RENDERABLE_BRUSH_MODEL)
		return 0;
	return (nFlags & RENDERABLE_STATIC_PROP) ? 1 : 2;
}
} // namespace

unsigned short CClientLeafSystem::AddShadow(ClientShadowHandle_t hShadowManagerShadow, unsigned short nShadowFlags)
{
	const unsigned short hShadow = m_Shadows.Alloc();
	// A new shadow lies in no leaf and falls on nothing until it is projected. Its stamp of 0
	// differs from the first walk's, as the counter is advanced before each walk.
	m_Shadows[hShadow] = {NO_LINK, NO_LINK, 0, hShadowManagerShadow, nShadowFlags};
	return hShadow;
}

CClientLeafSystem::LeafShadowRecord_t *CClientLeafSystem::FindShadow(unsigned short hShadow)
{
	return m_Shadows.IsValidIndex(hShadow) ? &m_Shadows[hShadow] : nullptr;
}

void CClientLeafSystem::RemoveShadow(unsigned short hShadow)
{
	if (!FindShadow(hShadow))
		return;
	// The links go first: they name the shadow by its handle, and a freed handle left in a leaf's
	// or receiver's list would lead later walks to a dead record.
	UnlinkShadow(hShadow);
	m_Shadows.Free(hShadow);
}

// The shadow is the element in both link sets, its buckets being leaves in one and renderables in
// the other. The accessors hand over a bucket's head, which must move on when the removed link was
// the first there. Afterwards both of the shadow's own heads are NO_LINK, so it can be projected
// again.
void CClientLeafSystem::UnlinkShadow(unsigned short hShadow)
{
	LeafShadowRecord_t &shadow = m_Shadows[hShadow];
	m_LeafShadowLinks.RemoveElement(shadow.m_nFirstLeafLink, [this](unsigned short nLeaf) -> unsigned short &
									{ return m_Leaves[nLeaf].m_nFirstShadowLink; });
	m_ReceiverShadowLinks.RemoveElement(shadow.m_nFirstReceiverLink,
										[this](ClientRenderHandle_t handle) -> unsigned short &
										{ return m_Renderables[handle].m_nFirstShadowLink; });
}

bool CClientLeafSystem::CanReceiveShadows(const RenderableRecord_t &record)
{
	constexpr int RECEIVER_KINDS = RENDERABLE_STATIC_PROP | RENDERABLE_BRUSH_MODEL | RENDERABLE_STUDIO_MODEL;
	// The mask is 0x0E, so a record marked only two-pass (0x01) or queued (0x10) takes no shadows.
	return (record.m_nFlags & RECEIVER_KINDS) != 0;
}

void CClientLeafSystem::LinkShadowToReceiver(unsigned short hShadow, ClientRenderHandle_t handle)
{
	RenderableRecord_t &record = m_Renderables[handle];
	LeafShadowRecord_t &shadow = m_Shadows[hShadow];
	// The mark test comes first, so a renderable of no receiver kind is not asked at all. One that
	// refuses is neither linked nor reported to the shadow manager.
	if (!CanReceiveShadows(record) || !record.m_pRenderable->ShouldReceiveProjectedTextures(shadow.m_nFlags))
		return;
	m_ReceiverShadowLinks.Add(record.m_nFirstShadowLink, handle, shadow.m_nFirstReceiverLink, hShadow);
	ClientShadowMgr().ApplyShadowToReceiver(shadow.m_hShadowManagerShadow, record.m_pRenderable,
											ReceiverKindOf(record.m_nFlags));
}

// The caller must advance m_nEnumStamp once per projection, not per leaf, and must have unlinked
// the shadow first, since links are added without a check for duplicates. A prop in leaves 4 and 7
// then has the shadow in both leaves but is offered it only in leaf 4.
void CClientLeafSystem::LinkShadowToLeaf(unsigned short hShadow, int nLeaf)
{
	LeafRecord_t *pLeaf = FindLeaf(nLeaf);
	if (!pLeaf)
		return;
	m_LeafShadowLinks.Add(pLeaf->m_nFirstShadowLink, static_cast<unsigned short>(nLeaf),
						  m_Shadows[hShadow].m_nFirstLeafLink, hShadow);
	for (unsigned short nLink = pLeaf->m_nFirstRenderableLink; nLink != NO_LINK;
		 nLink = m_LeafRenderableLinks.NextInBucket(nLink))
	{
		const ClientRenderHandle_t handle = m_LeafRenderableLinks.ElementOf(nLink);
		RenderableRecord_t &record = m_Renderables[handle];
		if (record.m_nEnumStamp == m_nEnumStamp)
			continue;
		LinkShadowToReceiver(hShadow, handle);
		// Stamped whether or not it took the shadow, so a refusal also holds for the remaining
		// leaves.
		record.m_nEnumStamp = m_nEnumStamp;
	}
}

void CClientLeafSystem::ProjectShadow(unsigned short hShadow, const Vector &origin, const Vector &direction,
									  const Vector2D &size, float flMaxDistance)
{
	if (!FindShadow(hShadow))
		return;
	// Unlinked before the query is checked, so without an engine or level the shadow ends up in no
	// leaf instead of keeping its old ones.
	UnlinkShadow(hShadow);
	++m_nEnumStamp;
	IQLevelLeafQuery *pQuery = g_pEngineClient ? g_pEngineClient->GetBSPTreeQuery() : nullptr;
	if (!pQuery || m_LeafScratch.empty())
		return;
	// The swept box is a cube with half the larger side in each direction: a size of 40 by 64
	// gives 32 on every axis. That covers the shadow's longer side however it is turned about the
	// direction.
	const float flHalf = 0.5f * std::max(size.x, size.y);
	const Vector extent(flHalf, flHalf, flHalf);
	// The scratch array's size caps how many leaves one shadow can be linked to. The sweep is
	// flMaxDistance long only when the direction has unit length.
	const int nFound = pQuery->ListLeavesAlongBox(origin, origin + direction * flMaxDistance, extent * -1.0f, extent,
												  m_LeafScratch.data(), static_cast<int>(m_LeafScratch.size()));
	for (int i = 0; i < nFound; ++i)
		LinkShadowToLeaf(hShadow, m_LeafScratch[i]);
}

void CClientLeafSystem::ProjectFlashlight(unsigned short hShadow, const Matrix4x4 &worldToShadow)
{
	if (!FindShadow(hShadow))
		return;
	UnlinkShadow(hShadow);
	++m_nEnumStamp;
	Matrix4x4 shadowToWorld;
	// A matrix without an inverse gives no frustum to place, and the shadow stays unlinked.
	if (!InvertMatrix4x4General(worldToShadow, shadowToWorld))
		return;
	Vector mins, maxs;
	for (int nCorner = 0; nCorner < 8; ++nCorner)
	{
		// The three low bits of the corner number pick 0 or 1 on x, y and z, which gives the eight
		// corners of the unit cube in shadow space: corner 5 is (1, 0, 1). Taken back to the
		// world, they are the frustum's corners.
		const Vector corner(static_cast<float>(nCorner & 1), static_cast<float>((nCorner >> 1) & 1),
							static_cast<float>((nCorner >> 2) & 1));
		Vector world;
		Matrix4x4TransformPointProjective(shadowToWorld, corner, world);
		for (int i = 0; i < 3; ++i)
		{
			// Corner 0 seeds both ends of the box, as mins and maxs hold nothing meaningful before
			// it.
			mins[i] = nCorner == 0 ? world[i] : std::min(mins[i], world[i]);
			maxs[i] = nCorner == 0 ? world[i] : std::max(maxs[i], world[i]);
		}
	}
	LinkShadowToLeavesInBox(hShadow, mins, maxs);
}

void CClientLeafSystem::LinkShadowToLeavesInBox(unsigned short hShadow, const Vector &mins, const Vector &maxs)
{
	IQLevelLeafQuery *pQuery = g_pEngineClient ? g_pEngineClient->GetBSPTreeQuery() : nullptr;
	if (!pQuery || m_LeafScratch.empty())
		return;
	const int nFound =
		pQuery->ListLeavesInBox(mins, maxs, m_LeafScratch.data(), static_cast<int>(m_LeafScratch.size()));
	for (int i = 0; i < nFound; ++i)
		LinkShadowToLeaf(hShadow, m_LeafScratch[i]);
}

void CClientLeafSystem::EnumerateShadowsInLeaves(int nLeafCount, const unsigned short *pLeaves,
												 IClientLeafShadowEnum *pEnum)
{
	if (nLeafCount <= 0 || !pLeaves || !pEnum)
		return;
	// Renderables and shadows share this one counter but keep their stamps in their own records,
	// so one walk must not be started inside another.
	++m_nEnumStamp;
	for (int i = 0; i < nLeafCount; ++i)
	{
		const LeafRecord_t *pLeaf = FindLeaf(pLeaves[i]);
		if (!pLeaf)
			continue;
		for (unsigned short nLink = pLeaf->m_nFirstShadowLink; nLink != NO_LINK;
			 nLink = m_LeafShadowLinks.NextInBucket(nLink))
		{
			LeafShadowRecord_t &shadow = m_Shadows[m_LeafShadowLinks.ElementOf(nLink)];
			if (shadow.m_nEnumStamp == m_nEnumStamp)
				continue;
			// A false from the callback ends the whole enumeration, including the leaves not yet
			// reached.
			if (!pEnum->EnumShadow(shadow.m_hShadowManagerShadow))
				return;
			shadow.m_nEnumStamp = m_nEnumStamp;
		}
	}
}

std::vector<ClientShadowHandle_t> CClientLeafSystem::GetReceivedShadows(ClientRenderHandle_t handle) const
{
	std::vector<ClientShadowHandle_t> shadows;
	// Here the renderable is the bucket, so its list runs from the shadow linked last to the
	// first. A handle holding none starts at NO_LINK and gives an empty list.
	for (unsigned short nLink = FindRenderable(handle) ? m_Renderables[handle].m_nFirstShadowLink : NO_LINK;
		 nLink != NO_LINK; nLink = m_ReceiverShadowLinks.NextInBucket(nLink))
		shadows.push_back(m_Shadows[m_ReceiverShadowLinks.ElementOf(nLink)].m_hShadowManagerShadow);
	return shadows;
}

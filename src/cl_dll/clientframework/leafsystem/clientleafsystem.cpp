/*
 * Keeps a record for each renderable and links it to the level leaves its world box touches, and
 * through those leaves to the shadows that may fall on it. Changes are only queued when reported;
 * PreRender then takes each queued renderable out of its old leaves, asks for its box and links it
 * anew. A handle indexes both the record and the world box, and freed handles are reused. Leaves
 * must be sized by LevelInitPreEntity before a placement can find any.
 */
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>

namespace
{
// The engine's factory callback: the one leaf system.
void *CreateClientLeafSystemInterface()
{
	// The cast to the interface comes before the pointer turns into void *, since a base class may
	// lie at another address than the whole object.
	return static_cast<IClientLeafSystemEngine *>(&ClientLeafSystem());
}
InterfaceRegistration g_LeafSystemRegistration(CreateClientLeafSystemInterface, CLIENTLEAFSYSTEM_INTERFACE_VERSION);

// Room the change queue keeps from the level's start.
constexpr size_t DIRTY_ROOM = 256;

// Takes the handle out of the list, the last entry moving into its place.
void RemoveLeafSystemHandle(std::vector<ClientRenderHandle_t> &list, ClientRenderHandle_t handle)
{
	// Filling the gap from the end changes the order of the list, so nothing may rely on that
	// order.
	auto it = std::find(list.begin(), list.end(), handle);
	if (it == list.end())
		return;
	*it = list.back();
	list.pop_back();
}
} // namespace

bool CClientLeafSystem::IsViewModelGroup(int renderGroup)
{
	return renderGroup == RENDER_GROUP_VIEW_MODEL_OPAQUE || renderGroup == RENDER_GROUP_VIEW_MODEL_TRANSLUCENT;
}

// The result is stored in the record's flags, where UnplaceRenderable reads it to choose how
// shadows are cleared. No model, no model interface or another kind of model gives 0.
int CClientLeafSystem::ModelFlags(IClientRenderable *pRenderable)
{
	const modeldata_t *pModel = pRenderable->GetModel();
	if (!pModel || !g_pModelInfo)
		return 0;
	switch (g_pModelInfo->GetModelType(pModel))
	{
	case MODELKIND_BRUSH:
		return RENDERABLE_BRUSH_MODEL;
	case MODELKIND_STUDIO:
		return RENDERABLE_STUDIO_MODEL;
	default:
		return 0;
	}
}

// Freed slots are used again, the latest first. Otherwise the records and the world boxes grow
// together, so that one handle fits both. Growth may move the records, so a record pointer must
// not be kept across this call.
ClientRenderHandle_t CClientLeafSystem::AllocRenderable()
{
	if (!m_FreeRenderables.empty())
	{
		const ClientRenderHandle_t handle = m_FreeRenderables.back();
		m_FreeRenderables.pop_back();
		return handle;
	}
	// Indices must stay below the value that marks an invalid handle.
	if (m_Renderables.size() >= INVALID_CLIENT_RENDER_HANDLE)
		Error("CUtlLinkedList overflow!\n");
	m_Renderables.emplace_back();
	m_WorldBoxes.emplace_back();
	return static_cast<ClientRenderHandle_t>(m_Renderables.size() - 1);
}

ClientRenderHandle_t CClientLeafSystem::NewRecord(IClientRenderable *pRenderable, int renderGroup, int nFlags)
{
	const ClientRenderHandle_t handle = AllocRenderable();
	// The whole record is overwritten, because a reused slot still holds the fields of its last
	// owner.
	m_Renderables[handle] = {pRenderable,
							 -1,
							 -1,
							 0,
							 NO_LINK,
							 NO_LINK,
							 static_cast<unsigned char>(nFlags | ModelFlags(pRenderable)),
							 static_cast<unsigned char>(renderGroup),
							 NO_LINK,
							 0};
	m_WorldBoxes[handle] = {Vector(0, 0, 0), Vector(0, 0, 0)};
	++m_nRenderableCount;
	if (IsViewModelGroup(renderGroup))
		m_ViewModels.push_back(handle);
	// The renderable carries its own handle, which IsRenderableInPVS later uses to find the
	// record.
	pRenderable->RenderHandle() = handle;
	return handle;
}

CClientLeafSystem::RenderableRecord_t *CClientLeafSystem::FindRenderable(ClientRenderHandle_t handle)
{
	// A freed slot stays in the array with a null renderable, so a handle in range is not enough.
	return handle < m_Renderables.size() && m_Renderables[handle].m_pRenderable ? &m_Renderables[handle] : nullptr;
}

const CClientLeafSystem::RenderableRecord_t *CClientLeafSystem::FindRenderable(ClientRenderHandle_t handle) const
{
	return handle < m_Renderables.size() && m_Renderables[handle].m_pRenderable ? &m_Renderables[handle] : nullptr;
}

// The new record is not queued. It lies in no leaf until AddRenderableToLeaves is called, or
// RenderableChanged followed by PreRender.
void CClientLeafSystem::CreateRenderableHandle(IClientRenderable *pRenderable, bool bIsStaticProp)
{
	const bool bTransparent = pRenderable->IsTransparent();
	int nFlags = bIsStaticProp ? RENDERABLE_STATIC_PROP : 0;
	if (bTransparent && g_pModelInfo && pRenderable->GetModel() &&
		g_pModelInfo->IsTranslucentTwoPass(pRenderable->GetModel()))
		nFlags |= RENDERABLE_TWO_PASS;
	NewRecord(pRenderable, bTransparent ? RENDER_GROUP_TRANSLUCENT_ENTITY : RENDER_GROUP_OPAQUE_ENTITY, nFlags);
}

ClientRenderHandle_t CClientLeafSystem::AddRenderable(IClientRenderable *pRenderable, int renderGroup)
{
	// The flag goes with the entry pushed below; the two must be set together, or
	// RenderableChanged would misjudge whether the handle is queued.
	int nFlags = RENDERABLE_QUEUED;
	if (renderGroup == RENDER_GROUP_TWOPASS)
	{
		// Two-pass is not kept as a group: it becomes a flag on a renderable of the translucent
		// group.
		nFlags |= RENDERABLE_TWO_PASS;
		renderGroup = RENDER_GROUP_TRANSLUCENT_ENTITY;
	}
	const ClientRenderHandle_t handle = NewRecord(pRenderable, renderGroup, nFlags);
	m_DirtyRenderables.push_back(handle);
	return handle;
}

void CClientLeafSystem::ChangeRenderableRenderGroup(ClientRenderHandle_t handle, int renderGroup)
{
	if (RenderableRecord_t *pRecord = FindRenderable(handle))
		pRecord->m_nRenderGroup = static_cast<unsigned char>(renderGroup);
}

// Keeps the group, the two-pass flag and the view model list in step. Any group other than
// two-pass clears the flag.
void CClientLeafSystem::SetRenderGroupOverride(ClientRenderHandle_t handle, int renderGroup)
{
	RenderableRecord_t *pRecord = FindRenderable(handle);
	if (!pRecord)
		return;
	if (renderGroup == RENDER_GROUP_TWOPASS)
	{
		pRecord->m_nFlags |= RENDERABLE_TWO_PASS;
		renderGroup = RENDER_GROUP_TRANSLUCENT_ENTITY;
	}
	else
	{
		pRecord->m_nFlags &= ~RENDERABLE_TWO_PASS;
	}
	// The old group must be read before it is overwritten. The list changes only when the
	// renderable crosses between view model and other groups, so a repeated call does not list it
	// twice.
	const bool bWasViewModel = IsViewModelGroup(pRecord->m_nRenderGroup);
	if (bWasViewModel && !IsViewModelGroup(renderGroup))
		RemoveLeafSystemHandle(m_ViewModels, handle);
	else if (!bWasViewModel && IsViewModelGroup(renderGroup))
		m_ViewModels.push_back(handle);
	pRecord->m_nRenderGroup = static_cast<unsigned char>(renderGroup);
}

void CClientLeafSystem::RenderableChanged(ClientRenderHandle_t handle)
{
	RenderableRecord_t *pRecord = FindRenderable(handle);
	// An already queued handle is not added again, so several changes in a frame cost one
	// placement.
	if (!pRecord || (pRecord->m_nFlags & RENDERABLE_QUEUED))
		return;
	pRecord->m_nFlags |= RENDERABLE_QUEUED;
	m_DirtyRenderables.push_back(handle);
}

// The renderable pointer must last until UnplaceRenderable has run, since clearing the shadows
// needs it. Setting it to null then marks the slot as free, and only after that is the handle
// offered for reuse.
void CClientLeafSystem::RemoveRenderable(ClientRenderHandle_t handle)
{
	RenderableRecord_t *pRecord = FindRenderable(handle);
	if (!pRecord)
		return;
	pRecord->m_pRenderable->RenderHandle() = INVALID_CLIENT_RENDER_HANDLE;
	if (pRecord->m_nFlags & RENDERABLE_QUEUED)
		RemoveLeafSystemHandle(m_DirtyRenderables, handle);
	if (IsViewModelGroup(pRecord->m_nRenderGroup))
		RemoveLeafSystemHandle(m_ViewModels, handle);
	UnplaceRenderable(handle);
	pRecord->m_pRenderable = nullptr;
	m_FreeRenderables.push_back(handle);
	--m_nRenderableCount;
}

CClientLeafSystem::LeafRecord_t *CClientLeafSystem::FindLeaf(int nLeaf)
{
	return nLeaf >= 0 && nLeaf < LeafCount() ? &m_Leaves[nLeaf] : nullptr;
}

// Links the renderable to one leaf, then to the shadows already in that leaf if it can receive
// them. A leaf number out of range is ignored.
void CClientLeafSystem::LinkRenderableToLeaf(ClientRenderHandle_t handle, int nLeaf)
{
	LeafRecord_t *pLeaf = FindLeaf(nLeaf);
	if (!pLeaf)
		return;
	RenderableRecord_t &record = m_Renderables[handle];
	m_LeafRenderableLinks.Add(pLeaf->m_nFirstRenderableLink, static_cast<unsigned short>(nLeaf),
							  record.m_nFirstLeafLink, handle);
	if (!CanReceiveShadows(record))
		return;
	for (unsigned short nLink = pLeaf->m_nFirstShadowLink; nLink != NO_LINK;
		 nLink = m_LeafShadowLinks.NextInBucket(nLink))
	{
		const unsigned short hShadow = m_LeafShadowLinks.ElementOf(nLink);
		LeafShadowRecord_t &shadow = m_Shadows[hShadow];
		// A shadow bearing the current stamp was already linked during this placement. If a shadow
		// and the renderable share leaves 4 and 7, leaf 4 links and stamps it and leaf 7 skips it.
		if (shadow.m_nEnumStamp == m_nEnumStamp)
			continue;
		LinkShadowToReceiver(hShadow, handle);
		shadow.m_nEnumStamp = m_nEnumStamp;
	}
}

// Adds to the leaves the renderable already has; nothing is unlinked first.
void CClientLeafSystem::AddRenderableToLeaves(ClientRenderHandle_t handle, int nLeafCount,
											  const unsigned short *pLeaves)
{
	RenderableRecord_t *pRecord = FindRenderable(handle);
	if (!pRecord || !pLeaves)
		return;
	for (int i = 0; i < nLeafCount; ++i)
		LinkRenderableToLeaf(handle, pLeaves[i]);
	UpdateArea(m_Renderables[handle]);
}

// Undoes a placement: the leaf links, the links to shadows received, and the shadow manager's own
// shadows on the model. The lambdas return the list head on the other side by reference, so that
// it can be changed when the link removed was the first.
void CClientLeafSystem::UnplaceRenderable(ClientRenderHandle_t handle)
{
	RenderableRecord_t &record = m_Renderables[handle];
	m_LeafRenderableLinks.RemoveElement(record.m_nFirstLeafLink, [this](unsigned short nLeaf) -> unsigned short &
										{ return m_Leaves[nLeaf].m_nFirstRenderableLink; });
	m_ReceiverShadowLinks.RemoveBucket(record.m_nFirstShadowLink, [this](unsigned short hShadow) -> unsigned short &
									   { return m_Shadows[hShadow].m_nFirstReceiverLink; });
	// Static props keep the shadows the engine put on them.
	if (record.m_nFlags & RENDERABLE_BRUSH_MODEL)
		ClientShadowMgr().ClearShadowsOnReceiver(record.m_pRenderable, 0);
	else if (record.m_nFlags & RENDERABLE_STUDIO_MODEL)
		ClientShadowMgr().ClearShadowsOnReceiver(record.m_pRenderable, 2);
}

// Expects a renderable without leaf links, as PreRender leaves it; old links would otherwise stay
// beside the new ones. Without a level query it ends up in no leaf and in area 0.
void CClientLeafSystem::PlaceRenderable(ClientRenderHandle_t handle)
{
	// A new stamp makes every shadow count as not yet met in this placement.
	++m_nEnumStamp;
	WorldBox_t &box = m_WorldBoxes[handle];
	m_Renderables[handle].m_pRenderable->GetRenderBoundsWorldspace(box.m_vecMins, box.m_vecMaxs);
	IQLevelLeafQuery *pQuery = g_pEngineClient ? g_pEngineClient->GetBSPTreeQuery() : nullptr;
	if (pQuery && !m_LeafScratch.empty())
	{
		const int nFound = pQuery->ListLeavesInBox(box.m_vecMins, box.m_vecMaxs, m_LeafScratch.data(),
												   static_cast<int>(m_LeafScratch.size()));
		for (int i = 0; i < nFound; ++i)
			LinkRenderableToLeaf(handle, m_LeafScratch[i]);
	}
	UpdateArea(m_Renderables[handle]);
}

// The caller's array must hold MAX_GATHERED_LEAVES entries. Leaves beyond that number are left
// out, so neither the area nor the visibility test sees them.
int CClientLeafSystem::GatherLeaves(const RenderableRecord_t &record, int *pLeaves) const
{
	int nCount = 0;
	for (unsigned short nLink = record.m_nFirstLeafLink; nLink != NO_LINK && nCount < MAX_GATHERED_LEAVES;
		 nLink = m_LeafRenderableLinks.NextInElement(nLink))
		pLeaves[nCount++] = m_LeafRenderableLinks.BucketOf(nLink);
	return nCount;
}

// Must run after the leaf links are made, since it reads them back.
void CClientLeafSystem::UpdateArea(RenderableRecord_t &record)
{
	int leaves[MAX_GATHERED_LEAVES];
	const int nCount = GatherLeaves(record, leaves);
	record.m_nArea =
		static_cast<short>(nCount > 0 && g_pEngineClient ? g_pEngineClient->GetLeavesArea(leaves, nCount) : 0);
}

bool CClientLeafSystem::IsRenderableInPVS(IClientRenderable *pRenderable)
{
	const RenderableRecord_t *pRecord = pRenderable ? FindRenderable(pRenderable->RenderHandle()) : nullptr;
	if (!pRecord)
		return false;
	int leaves[MAX_GATHERED_LEAVES];
	const int nCount = GatherLeaves(*pRecord, leaves);
	// A renderable in no leaf counts as not visible.
	return nCount > 0 && g_pRenderView && g_pRenderView->AreAnyLeavesVisible(leaves, nCount);
}

void CClientLeafSystem::SetDetailObjectsInLeaf(int nLeaf, int nFirstDetailObject, int nDetailObjectCount)
{
	if (LeafRecord_t *pLeaf = FindLeaf(nLeaf))
	{
		// Both numbers are kept in 16 bits, so they must lie between 0 and 65535.
		pLeaf->m_nFirstDetailObject = static_cast<unsigned short>(nFirstDetailObject);
		pLeaf->m_nDetailObjectCount = static_cast<unsigned short>(nDetailObjectCount);
	}
}

void CClientLeafSystem::GetDetailObjectsInLeaf(int nLeaf, int &nFirstDetailObject, int &nDetailObjectCount)
{
	const LeafRecord_t *pLeaf = FindLeaf(nLeaf);
	nFirstDetailObject = pLeaf ? pLeaf->m_nFirstDetailObject : 0;
	nDetailObjectCount = pLeaf ? pLeaf->m_nDetailObjectCount : 0;
}

// Draws nothing itself: it marks the leaf with the frame number and hands back the range of detail
// objects. ShouldDrawDetailObjectsInLeaf then answers true for that same number, provided the leaf
// has any.
void CClientLeafSystem::DrawDetailObjectsInLeaf(int nLeaf, int nFrameNumber, int &nFirstDetailObject,
												int &nDetailObjectCount)
{
	if (LeafRecord_t *pLeaf = FindLeaf(nLeaf))
		pLeaf->m_nDetailFrame = nFrameNumber;
	GetDetailObjectsInLeaf(nLeaf, nFirstDetailObject, nDetailObjectCount);
}

bool CClientLeafSystem::ShouldDrawDetailObjectsInLeaf(int nLeaf, int nFrameNumber)
{
	const LeafRecord_t *pLeaf = FindLeaf(nLeaf);
	return pLeaf && pLeaf->m_nDetailFrame == nFrameNumber && pLeaf->m_nDetailObjectCount != 0;
}

void CClientLeafSystem::ComputeDefaultWorldSpaceBounds(IClientRenderable *pRenderable, Vector &mins, Vector &maxs)
{
	Vector localMins, localMaxs;
	pRenderable->GetRenderBounds(localMins, localMaxs);
	const QAngle &angles = pRenderable->GetDrawAngles();
	const Vector &origin = pRenderable->GetDrawOrigin();
	// Without rotation the box only shifts: -16 to 16 at origin 100 becomes 84 to 116. A rotated
	// one has to go through the matrix.
	if (angles.x == 0.0f && angles.y == 0.0f && angles.z == 0.0f)
	{
		mins = localMins + origin;
		maxs = localMaxs + origin;
		return;
	}
	Matrix3x4 toWorld;
	AnglesOriginToMatrix3x4(angles, origin, toWorld);
	TransformBox(toWorld, localMins, localMaxs, mins, maxs);
}

void CClientLeafSystem::LevelInitPreEntity()
{
	const int nLeafCount = g_pEngineClient ? g_pEngineClient->GetLeafCount() : 0;
	// A negative count is raised to 0 first, as the cast would turn it into a huge size.
	m_Leaves.assign(static_cast<size_t>(std::max(nLeafCount, 0)), LeafRecord_t());
	// One entry for each leaf, so a box that touches the whole level still fits.
	m_LeafScratch.resize(m_Leaves.size());
	m_DirtyRenderables.reserve(DIRTY_ROOM);
	m_PlacingRenderables.reserve(DIRTY_ROOM);
}

void CClientLeafSystem::LevelShutdownPostEntity()
{
	Reset();
}

void CClientLeafSystem::PreRender()
{
	// A renderable asked for its box may report a change again: that one waits
	// for the next frame.
	m_PlacingRenderables.swap(m_DirtyRenderables);
	for (auto it = m_PlacingRenderables.rbegin(); it != m_PlacingRenderables.rend(); ++it)
	{
		// Looked up again for each entry, because a renderable asked for its box earlier in the
		// loop may have removed this one.
		RenderableRecord_t *pRecord = FindRenderable(*it);
		if (!pRecord)
			continue;
		UnplaceRenderable(*it);
		// Cleared before the placement, which calls the renderable: with the flag still set,
		// RenderableChanged would drop a change reported from there.
		pRecord->m_nFlags &= ~RENDERABLE_QUEUED;
		PlaceRenderable(*it);
	}
	// Emptied but keeping its room, it becomes the queue at the next swap.
	m_PlacingRenderables.clear();
}

void CClientLeafSystem::Update(float)
{
	PreRender();
}

IClientRenderable *CClientLeafSystem::GetRenderable(ClientRenderHandle_t handle) const
{
	const RenderableRecord_t *pRecord = FindRenderable(handle);
	return pRecord ? pRecord->m_pRenderable : nullptr;
}

int CClientLeafSystem::GetRenderGroup(ClientRenderHandle_t handle) const
{
	const RenderableRecord_t *pRecord = FindRenderable(handle);
	// The stored group is an unsigned char, so -1 cannot be mistaken for one.
	return pRecord ? pRecord->m_nRenderGroup : -1;
}

int CClientLeafSystem::GetRenderableFlags(ClientRenderHandle_t handle) const
{
	const RenderableRecord_t *pRecord = FindRenderable(handle);
	return pRecord ? pRecord->m_nFlags : 0;
}

// Gives the box of the last placement, not a fresh one, and zeros before the first. Without a
// record the outputs stay untouched.
bool CClientLeafSystem::GetWorldSpaceBounds(ClientRenderHandle_t handle, Vector &mins, Vector &maxs) const
{
	if (!FindRenderable(handle))
		return false;
	mins = m_WorldBoxes[handle].m_vecMins;
	maxs = m_WorldBoxes[handle].m_vecMaxs;
	return true;
}

// Follows the whole chain, without the limit that GatherLeaves has. An unknown handle gives an
// empty list.
std::vector<int> CClientLeafSystem::GetRenderableLeaves(ClientRenderHandle_t handle) const
{
	const RenderableRecord_t *pRecord = FindRenderable(handle);
	std::vector<int> leaves;
	for (unsigned short nLink = pRecord ? pRecord->m_nFirstLeafLink : NO_LINK; nLink != NO_LINK;
		 nLink = m_LeafRenderableLinks.NextInElement(nLink))
		leaves.push_back(m_LeafRenderableLinks.BucketOf(nLink));
	return leaves;
}

int CClientLeafSystem::GetRenderableArea(ClientRenderHandle_t handle) const
{
	const RenderableRecord_t *pRecord = FindRenderable(handle);
	// 0 also stands for a renderable that lies in no leaf.
	return pRecord ? pRecord->m_nArea : 0;
}

bool CClientLeafSystem::IsChangePending(ClientRenderHandle_t handle) const
{
	const RenderableRecord_t *pRecord = FindRenderable(handle);
	return pRecord && (pRecord->m_nFlags & RENDERABLE_QUEUED);
}

// Records, leaves and link tables must go together, since the records and leaves hold indices into
// the tables. Handles given out earlier lose their meaning.
void CClientLeafSystem::Reset()
{
	// Swapping with an empty vector gives the memory back, which clear would keep.
	std::vector<RenderableRecord_t>().swap(m_Renderables);
	std::vector<ClientRenderHandle_t>().swap(m_FreeRenderables);
	std::vector<WorldBox_t>().swap(m_WorldBoxes);
	m_Shadows.Purge();
	m_Leaves.clear();
	m_LeafScratch.clear();
	m_LeafRenderableLinks.Purge();
	m_LeafShadowLinks.Purge();
	m_ReceiverShadowLinks.Purge();
	m_DirtyRenderables.clear();
	m_ViewModels.clear();
	m_nRenderableCount = 0;
	m_bDrawStaticProps = true;
	m_bDrawFlagB = true;
	m_nEnumStamp = 0;
}

CClientLeafSystem &ClientLeafSystem()
{
	// Built at the first call, so code running during static initialisation also gets a
	// constructed object.
	static CClientLeafSystem s_LeafSystem;
	return s_LeafSystem;
}

// What the client entity answers the leaf system, the shadow manager and the
// spatial partition: whether it is drawn, its render group, its shadow, its
// partition lists, and the renderable's plain answers.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "cl_dll/clientframework/baseentity/c_baseentitymodeltype.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/ispatialpartition.h"

namespace
{
// The spatial partition's client lists: every client entity, solid ones, triggers.
constexpr SpatialPartitionListMask_t kPartitionClientNonStatic = 0x80;
constexpr SpatialPartitionListMask_t kPartitionClientSolid = 0x04;
constexpr SpatialPartitionListMask_t kPartitionClientTrigger = 0x08;
constexpr SpatialPartitionListMask_t kPartitionAllClientLists =
	kPartitionClientNonStatic | kPartitionClientSolid | kPartitionClientTrigger;

// The partition kinds an entity answers: none, a solid, a trigger.
constexpr int kPartitionKindNone = 0;
constexpr int kPartitionKindSolid = 1;
constexpr int kPartitionKindTrigger = 2;

// The render mode of environmental sprites, drawn in a group of their own.
constexpr int kRenderModeEnvironmental = 6;
// The projected-texture request of the flashlight.
constexpr int kShadowFlashlight = 0x1;

// The world's model index.
constexpr int kWorldModelIndex = 1;

} // namespace

// Dormancy is not asked here; UpdateVisibility adds that test. Index 0 is the world, which is not
// drawn as an entity.
bool C_BaseEntity::ShouldDraw()
{
	return m_nRenderMode != kRenderModeNone && m_pModelRef && !IsEffectActive(EF_HIDDEN) && m_nIndex != 0;
}

// A render mode other than 0 counts as transparent even when the model's own materials are opaque.
bool C_BaseEntity::IsTransparent()
{
	return (m_pModelRef && g_pModelInfo && g_pModelInfo->IsTranslucent(m_pModelRef)) || m_nRenderMode != 0;
}

void C_BaseEntity::SetEffects(int effects)
{
	// Unchanged bits leave the leaf system alone, so receiving the same value again costs nothing.
	if (effects == m_fEffects)
		return;
	m_fEffects = effects;
	UpdateVisibility();
}

void C_BaseEntity::UpdateVisibility()
{
	// Also runs for an entity that is already listed, which then gets its render group computed
	// anew. A dormant entity is taken out even if ShouldDraw says yes.
	if (ShouldDraw() && !IsDormant())
		AddToLeafSystem();
	else
		RemoveFromLeafSystem();
}

int C_BaseEntity::ComputeRenderGroup()
{
	if (m_nRenderMode == kRenderModeNone)
		return RENDER_GROUP_OPAQUE_ENTITY;
	// A material proxy may have changed what the model's materials show through.
	if (m_pModelRef && g_pModelInfo && g_pModelInfo->ModelHasMaterialProxy(m_pModelRef))
		g_pModelInfo->RecomputeTranslucency(m_pModelRef);
	// A blend of 0 shows nothing, so the questions about translucency are skipped.
	if (m_nFxBlend == 0)
		return RENDER_GROUP_OPAQUE_ENTITY;
	// Example: blend 128 enters this branch for any model; blend 255 enters it only when
	// IsTransparent holds, so an opaque model in render mode 0 stays in the opaque group.
	if (m_nFxBlend != 255 || IsTransparent())
	{
		if (m_nRenderMode == kRenderModeEnvironmental)
			return RENDER_GROUP_TRANSLUCENT_ENTITY_ENVIRONMENTAL;
		if (m_pModelRef && g_pModelInfo && g_pModelInfo->IsTranslucentTwoPass(m_pModelRef))
			return RENDER_GROUP_TWOPASS;
		return RENDER_GROUP_TRANSLUCENT_ENTITY;
	}
	return RENDER_GROUP_OPAQUE_ENTITY;
}

void C_BaseEntity::AddToLeafSystem()
{
	AddToLeafSystem(ComputeRenderGroup());
}

void C_BaseEntity::AddToLeafSystem(int renderGroup)
{
	// The handle tells whether the entity is listed. Adding it twice would overwrite the first
	// handle, and that entry could no longer be removed.
	if (m_hLeafRender == INVALID_CLIENT_RENDER_HANDLE)
	{
		m_hLeafRender = ClientLeafSystem().AddRenderable(this, renderGroup);
		return;
	}
	ClientLeafSystem().SetRenderGroupOverride(m_hLeafRender, renderGroup);
	ClientLeafSystem().RenderableChanged(m_hLeafRender);
}

void C_BaseEntity::RemoveFromLeafSystem()
{
	if (m_hLeafRender != INVALID_CLIENT_RENDER_HANDLE)
	{
		ClientLeafSystem().RemoveRenderable(m_hLeafRender);
		// Resetting the handle lets a later AddToLeafSystem register afresh and keeps a second
		// removal from using the old handle.
		m_hLeafRender = INVALID_CLIENT_RENDER_HANDLE;
	}
	// Runs even if the entity was not listed, because the shadow has a handle of its own and may
	// exist without a leaf entry.
	DestroyShadow();
}

ShadowType_t C_BaseEntity::ShadowCastType()
{
	if (IsEffectActive(EF_CASTS_NO_SHADOW | EF_HIDDEN))
		return SHADOWTYPE_NONE;
	return ClientModelType(m_pModelRef) == MODELKIND_STUDIO ? SHADOWTYPE_SILHOUETTE : SHADOWTYPE_NONE;
}

// Creates the shadow once and keeps it while some type is cast. The flags are chosen only at
// creation, so a change from one casting type to another takes effect only after DestroyShadow.
void C_BaseEntity::UpdateShadow()
{
	ShadowType_t type = ShadowCastType();
	if (type == SHADOWTYPE_NONE)
	{
		DestroyShadow();
		return;
	}
	if (m_hShadow != CLIENTSHADOW_INVALID_HANDLE)
		return;
	// A silhouette, the type ShadowCastType gives a studio model, gets render-to-texture plus the
	// animating source flag; a blob goes without the latter, and a dynamic silhouette adds the
	// depth texture.
	int flags = type == SHADOWTYPE_BLOB ? SHADOW_FLAGS_USE_RENDER_TO_TEXTURE
									   : SHADOW_FLAGS_USE_RENDER_TO_TEXTURE | SHADOW_FLAGS_ANIMATING_SOURCE;
	if (type == SHADOWTYPE_SILHOUETTE_DYNAMIC)
		flags |= SHADOW_FLAGS_USE_DEPTH_TEXTURE;
	// The shadow manager gets the entity's handle, not its pointer. The shadow handle that comes
	// back must be returned through DestroyShadow.
	m_hShadow = ClientShadowMgr().CreateShadow(m_hSelf, flags);
}

void C_BaseEntity::DestroyShadow()
{
	if (m_hShadow == CLIENTSHADOW_INVALID_HANDLE)
		return;
	ClientShadowMgr().DestroyShadow(m_hShadow);
	m_hShadow = CLIENTSHADOW_INVALID_HANDLE;
}

// Tells MoveToPartitionLists which list besides the general one the entity belongs in. A model
// index, a loaded model and a solid type are all required, and only brush and studio models count.
int C_BaseEntity::GetPartitionSolidKind()
{
	if (m_nModelIndex == 0 || !m_pModelRef || m_Collision.GetSolid() == SOLIDTYPE_NONE ||
		(m_Collision.GetSolidFlags() & SOLIDFLAG_NOT_SOLID))
		return kPartitionKindNone;
	int modelType = ClientModelType(m_pModelRef);
	if (modelType != MODELKIND_BRUSH && modelType != MODELKIND_STUDIO)
		return kPartitionKindNone;
	// Tested before the radius, so the world is solid whatever its bounds are.
	if (m_nModelIndex == kWorldModelIndex)
		return kPartitionKindSolid;
	// Bounds without any extent leave nothing to hit.
	return m_Collision.BoundingRadius() == 0.0f ? kPartitionKindNone : kPartitionKindSolid;
}

// Each entity with a partition handle goes into the non-static list, and a solid one also into the
// solid list: 0x80 | 0x04 = 0x84.
void C_BaseEntity::MoveToPartitionLists()
{
	uint16_t handle = m_Collision.GetPartitionHandle();
	// The handle 0xFFFF stands for no partition entry.
	if (!g_pSpatialPartition || handle == 0xFFFF)
		return;
	SpatialPartitionListMask_t lists = kPartitionClientNonStatic;
	switch (GetPartitionSolidKind())
	{
	case kPartitionKindSolid:
		lists |= kPartitionClientSolid;
		break;
	case kPartitionKindTrigger:
		lists |= kPartitionClientTrigger;
		break;
	default:
		break;
	}
	// Old lists are left first; otherwise an entity that is no longer solid would stay in the
	// solid list.
	g_pSpatialPartition->RemoveFromAllLists(handle);
	g_pSpatialPartition->InsertIntoLists(handle, lists & kPartitionAllClientLists);
}

void C_BaseEntity::RemoveFromPartitionLists()
{
	uint16_t handle = m_Collision.GetPartitionHandle();
	if (g_pSpatialPartition && handle != 0xFFFF)
		g_pSpatialPartition->RemoveFromAllLists(handle);
}

// Brings everything that depends on placement and model up to date. The cached placement is marked
// stale before the partition entry is refreshed, and visibility comes last.
void C_BaseEntity::UpdatePartitionListEntry()
{
	InvalidatePhysicsRecursive(POSITION_CHANGED | ANGLES_CHANGED | VELOCITY_CHANGED);
	MoveToPartitionLists();
	m_Collision.UpdatePartition();
	UpdateVisibility();
}

bool C_BaseEntity::IsBrushModel() const
{
	if (ClientModelType(m_pModelRef) != MODELKIND_BRUSH)
		return false;
	const char *pszName = g_pModelInfo->GetModelName(m_pModelRef);
	// Brush models inside a map are named with a star and a number, such as "*3". The world is a
	// brush model too but carries the map's name, so it gives false here.
	return pszName && pszName[0] == '*';
}

void C_BaseEntity::UpdateFrameEffects()
{
	if (m_nIndex != 0)
		CreateLightEffects();
}

void C_BaseEntity::Simulate()
{
	UpdateFrameEffects();
}

// Scales the colour bytes to 0..1, so 255 gives 1 and 128 about 0.502. Alpha is left out; pColor
// needs room for three floats.
void C_BaseEntity::GetColorModulation(float *pColor)
{
	pColor[0] = m_clrRender.r() * (1.0f / 255.0f);
	pColor[1] = m_clrRender.g() * (1.0f / 255.0f);
	pColor[2] = m_clrRender.b() * (1.0f / 255.0f);
}

bool C_BaseEntity::GetShadowCastDistance(float *pDistance, ShadowType_t) const
{
	// A distance of 0 means the entity sets none of its own: pDistance stays unwritten.
	if (m_flShadowCastDistance == 0.0f)
		return false;
	*pDistance = m_flShadowCastDistance;
	return true;
}

// The direction comes from the shadow source entity, which may in turn ask its own source. Without
// a source the answer is false and pDirection is not written.
bool C_BaseEntity::GetShadowCastDirection(Vector *pDirection, ShadowType_t shadowType) const
{
	C_BaseEntity *pSource = m_hShadowSourceEntity.Get();
	return pSource && pSource->GetShadowCastDirection(pDirection, shadowType);
}

void C_BaseEntity::GetShadowRenderBounds(Vector &mins, Vector &maxs, ShadowType_t)
{
	// Raised only around the call, so GetRenderBounds can tell a shadow query from an ordinary
	// one. Left set, it would make later ordinary queries look like shadow queries.
	m_nClientFlags |= kClientFlagGettingShadowRenderBounds;
	GetRenderBounds(mins, maxs);
	m_nClientFlags &= ~kClientFlagGettingShadowRenderBounds;
}

void C_BaseEntity::GetRenderBoundsWorldspace(Vector &mins, Vector &maxs)
{
	ClientLeafSystem().ComputeDefaultWorldSpaceBounds(this, mins, maxs);
}

bool C_BaseEntity::ShouldReceiveProjectedTextures(int flags)
{
	if (IsEffectActive(EF_HIDDEN))
		return false;
	// The flashlight is decided here alone, before the no-projected-textures effect and the model
	// kind are looked at. It is refused only when the render mode is not 0 and alpha is 0.
	if (flags & kShadowFlashlight)
		return m_nRenderMode == 0 || m_clrRender.a() != 0;
	if (IsEffectActive(kEffectNoProjectedTextures))
		return false;
	// Other projected textures, such as shadows, do not fall on studio models.
	return ClientModelType(m_pModelRef) != MODELKIND_STUDIO;
}

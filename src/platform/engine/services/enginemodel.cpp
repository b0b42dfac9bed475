/*
 * Draws studio models as their hitboxes, in white boxes shaded by the way their faces point, and
 * keeps the table of model instances. The three drawing methods share one path: SetUpBones fills
 * m_BoneToWorld, ModelItem turns the boxes on those bones into triangles, and the draw list takes
 * the result. That bone array is overwritten by the next model, so the two steps must follow each
 * other directly. While DrawModel calls the client, m_nDrawingEntity names the entity for the flex
 * and view-target records. An instance handle is an index into m_Instances; a slot without an
 * owner is free, and its handle waits in m_FreeHandles.
 */
#include "engine/services/enginemodel.h"

#include "engine/level/hostlevel.h"
#include "engine/level/model.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/engineclient.h"
#include "engine/services/materialshading.h"
#include "engine/services/materialsystem.h"
#include "engine/services/matrender/matrendercontext.h"
#include "engine/services/quadvertices.h"
#include "engine/services/standincalls.h"
#include "interfaces/iclientnetworkable.h"
#include "interfaces/iclientrenderable.h"
#include "interfaces/iclientunknown.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char *MODEL_SERVICE = QENGINEMODEL_INTERFACE_VERSION;

CEngineModel g_EngineModel;

// The corners of each face of a box, counter-clockwise seen from outside;
// corner i is at the maximum along x when bit 0 is set, y bit 1, z bit 2.
constexpr int BOX_FACES[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
// A face lit from straight above keeps its colour; one facing straight down
// keeps 1 - 2 x this of it.
constexpr float BOX_SHADE = 0.3f;

Vector BoxCorner(const CEngineModel::ModelBox_t &box, int nCorner)
{
	// Corner 5, for example, has bits 0 and 2 set: maximum x, minimum y, maximum z.
	const Vector local(nCorner & 1 ? box.m_vecMaxs.x : box.m_vecMins.x, nCorner & 2 ? box.m_vecMaxs.y : box.m_vecMins.y,
					   nCorner & 4 ? box.m_vecMaxs.z : box.m_vecMins.z);
	Vector world;
	TransformPoint(local, box.m_matToWorld, world);
	return world;
}

// The box's twelve triangles in white, each face shaded by how much it faces up.
void AppendBox(std::vector<DrawVertex_t> &vertices, const CEngineModel::ModelBox_t &box)
{
	Vector corners[8];
	for (int i = 0; i < 8; ++i)
		corners[i] = BoxCorner(box, i);
	for (const auto &face : BOX_FACES)
	{
		// The normal comes from the corners in the world, so a turned box is shaded by where its
		// faces point now. It relies on the corner order of BOX_FACES to point outwards.
		const Vector normal = CrossProduct(corners[face[1]] - corners[face[0]], corners[face[2]] - corners[face[0]]);
		const float flLength = normal.Length();
		// Facing up gives 1.0, sideways 0.7 and down 0.4. A face without area has no direction and
		// gets the sideways shade instead of a division by zero.
		const float flShade = 1.0f - BOX_SHADE + BOX_SHADE * (flLength > 0.0f ? normal.z / flLength : 0.0f);
		QuadCorners_t quad = {};
		for (int i = 0; i < 4; ++i)
			for (int axis = 0; axis < 3; ++axis)
				quad.m_flPosition[i][axis] = corners[face[i]][axis];
		quad.m_flColour[0] = quad.m_flColour[1] = quad.m_flColour[2] = flShade;
		AppendQuad(vertices, quad);
	}
}

IQEngineRenderView *RenderView()
{
	return static_cast<IQEngineRenderView *>(GetOwnFactory()(QENGINERENDERVIEW_INTERFACE_VERSION, nullptr));
}

// The render view's colour modulation and blend, for the item.
void Modulate(DrawItem_t &item)
{
	// Without a render view the item keeps its default modulation and blend.
	if (IQEngineRenderView *pRenderView = RenderView())
	{
		pRenderView->GetColorModulation(item.m_flColourModulation);
		item.m_flBlend = pRenderView->GetBlend();
	}
}

int RenderableEntity(IClientRenderable *pRenderable)
{
	IClientUnknown *pUnknown = pRenderable->GetIClientUnknown();
	IClientNetworkable *pNetworkable = pUnknown ? pUnknown->GetClientNetworkable() : nullptr;
	// -1 stands for a renderable that is not a networked entity.
	return pNetworkable ? pNetworkable->entindex() : -1;
}

// The studio model of a table entry; null for other kinds and for none.
const modeldata_t *StudioModel(const modeldata_t *pModel)
{
	return pModel && pModel->m_nType == MODELKIND_STUDIO ? pModel : nullptr;
}

const std::deque<CEngineModel::ModelDecal_t> NO_DECALS;

// The detail of a record about one model instance.
constexpr const char *INSTANCE_DETAIL = "instance %d";
} // namespace

CEngineModel &EngineModel()
{
	return g_EngineModel;
}

// Returns at least one box whatever the model holds, so a drawn model has some geometry. The bone
// matrices must already be set up for nBones bones.
std::vector<CEngineModel::ModelBox_t> CEngineModel::ModelBoxes(const modeldata_t &model,
																 const Matrix3x4 *pBoneToWorld, int nBones,
																 const Matrix3x4 &placement)
{
	std::vector<ModelBox_t> boxes;
	const StudioHeader_t *pHeader = model.m_pStudio ? &model.m_pStudio->Header() : nullptr;
	if (pHeader && pHeader->m_nHitboxSets > 0)
	{
		// The first hitbox set alone is used, even if the model has more.
		const StudioHitboxSet_t &set = pHeader->HitboxSet(0);
		for (int i = 0; i < set.m_nHitboxes; ++i)
		{
			const StudioHitbox_t &hitbox = set.Hitbox(i);
			// A hitbox on a bone outside the range would read a matrix that was not set up for
			// this model, so it is left out.
			if (hitbox.m_nBone >= 0 && hitbox.m_nBone < nBones)
				boxes.push_back({pBoneToWorld[hitbox.m_nBone], hitbox.m_vecMin, hitbox.m_vecMax});
		}
	}
	// Reached when the model has no studio data, no hitbox set, an empty set or no hitbox on a
	// valid bone. The model's bounds at its placement stand for it then.
	if (boxes.empty())
	{
		const Vector mins = model.m_pStudio ? model.m_pStudio->Mins() : model.m_vecMins;
		const Vector maxs = model.m_pStudio ? model.m_pStudio->Maxs() : model.m_vecMaxs;
		boxes.push_back({placement, mins, maxs});
	}
	return boxes;
}

// Returns how many matrices in m_BoneToWorld belong to this model; ModelItem must be given that
// number.
int CEngineModel::SetUpBones(IClientRenderable *pRenderable, const modeldata_t &model, const Matrix3x4 &placement)
{
	// The model's own count is held between 0 and the room in the bone array, so that the fill
	// below and the hitbox lookup stay inside it.
	const int nBones =
		model.m_pStudio ? std::clamp(model.m_pStudio->Header().m_nBones, 0, static_cast<int>(MAX_DRAW_BONES)) : 0;
	// With no renderable, or when it cannot set up its bones, each bone gets the model's
	// placement. The hitboxes are then drawn as if all the bones sat at the model's origin,
	// unturned.
	if (!pRenderable || !pRenderable->SetupBones(m_BoneToWorld, MAX_DRAW_BONES, DRAW_BONE_MASK, EngineClient().Time()))
		std::fill_n(m_BoneToWorld, nBones, placement);
	return nBones;
}

// The vertices are already in the world, so the item needs no model matrix. Entity, shading and
// modulation are left to the caller.
DrawItem_t CEngineModel::ModelItem(const modeldata_t &model, int nBones, const Matrix3x4 &placement) const
{
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_STUDIO_MODEL;
	item.m_nModel = model.m_nIndex;
	item.m_nBones = nBones;
	item.m_strText = model.m_Name;
	for (const ModelBox_t &box : ModelBoxes(model, m_BoneToWorld, nBones, placement))
		AppendBox(item.m_Vertices, box);
	return item;
}

int CEngineModel::DrawModel(int, IClientRenderable *pRenderable, int nEntityIndex, int nModelIndex,
							const Vector &origin, const QAngle &angles)
{
	// Set before the client is called, because it may hand over flex weights or a view target from
	// within these calls, and their records name this entity.
	m_nDrawingEntity = nEntityIndex;
	if (pRenderable)
		pRenderable->SetupWeights();
	const modeldata_t *pModel = StudioModel(HostLevel().Models().Get(nModelIndex));
	Matrix3x4 placement;
	AnglesOriginToMatrix3x4(angles, origin, placement);
	int nBones = 0;
	// Bones are asked for even when there is no studio model to draw, so the client's bone setup
	// still runs. The result is not used in that case.
	if (pModel)
		nBones = SetUpBones(pRenderable, *pModel, placement);
	else if (pRenderable)
		pRenderable->SetupBones(m_BoneToWorld, MAX_DRAW_BONES, DRAW_BONE_MASK, EngineClient().Time());
	StandInCalls().RecordNumbers(MODEL_SERVICE, "DrawModel", "entity %d model %d origin %.1f %.1f %.1f", nEntityIndex,
								 nModelIndex, origin.x, origin.y, origin.z);
	// From here on, records made outside a draw name entity -1. It is reset before the early
	// return, so both ways out leave it clear.
	m_nDrawingEntity = -1;
	// Tested after the client's calls and the record, so those happen even when nothing is drawn.
	// The result 0 means that nothing was.
	if (!pModel || IsMaterialStubStandingIn())
		return 0;
	DrawItem_t item = ModelItem(*pModel, nBones, placement);
	item.m_nEntity = nEntityIndex;
	Modulate(item);
	// Without a forced material there is a single pass: a blend of 0.5 draws it translucent, a
	// blend of 1 opaque.
	std::vector<DrawShading_t> passes(1);
	passes[0].m_eBlend = item.m_flBlend < 1.0f ? RENDER_BLEND_ALPHA : RENDER_BLEND_OPAQUE;
	if (m_pForcedMaterial)
	{
		item.m_strMaterial = m_pForcedMaterial->GetName();
		// The forced material's own passes replace the default one, together with the blend mode
		// chosen for it.
		passes = ShadeMaterial(m_pForcedMaterial, pRenderable);
	}
	for (const DrawShading_t &shading : passes)
	{
		// Each pass needs its own copy of the geometry, since the draw list takes the item over.
		DrawItem_t pass = item;
		pass.m_Shading = shading;
		CDrawListRecorder::Get().Add(std::move(pass));
	}
	return 1;
}

void CEngineModel::DrawStaticProp(int nModelIndex, const Vector &origin, const QAngle &angles)
{
	const modeldata_t *pModel = StudioModel(HostLevel().Models().Get(nModelIndex));
	if (!pModel || IsMaterialStubStandingIn())
		return;
	Matrix3x4 placement;
	AnglesOriginToMatrix3x4(angles, origin, placement);
	// A prop has no renderable, so its bones all take the placement. The render view's modulation
	// and blend are not applied to it either.
	const int nBones = SetUpBones(nullptr, *pModel, placement);
	DrawItem_t item = ModelItem(*pModel, nBones, placement);
	item.m_nEntity = 0;
	CDrawListRecorder::Get().Add(std::move(item));
}

int CEngineModel::DrawModelShadow(IClientRenderable *pRenderable, int)
{
	// The model comes from the renderable itself, as no model index is passed. A null renderable
	// ends in the same return as a model of another kind.
	const modeldata_t *pModel = pRenderable ? StudioModel(pRenderable->GetModel()) : nullptr;
	if (!pModel || IsMaterialStubStandingIn())
		return 0;
	Matrix3x4 placement;
	AnglesOriginToMatrix3x4(pRenderable->GetDrawAngles(), pRenderable->GetDrawOrigin(), placement);
	// SetUpBones runs while the arguments are evaluated, so the bone array is filled before
	// ModelItem reads it.
	DrawItem_t item = ModelItem(*pModel, SetUpBones(pRenderable, *pModel, placement), placement);
	item.m_nEntity = RenderableEntity(pRenderable);
	// With depth off, the boxes neither hide each other nor are hidden by what was drawn before.
	item.m_Shading.m_bDepthTest = false;
	item.m_Shading.m_bDepthWrite = false;
	// One colour replaces the shading by direction, which leaves a flat silhouette.
	for (DrawVertex_t &vertex : item.m_Vertices)
		std::copy_n(SHADOW_COLOUR, 4, vertex.m_flColour);
	// Into the shadow texture the caller draws in, under its view.
	CMatRenderContext::Get().PlaceWorldItem(item);
	// The item is given away here, so it has to be placed in the shadow texture's view before this
	// line.
	CDrawListRecorder::Get().Add(std::move(item));
	return 1;
}

// Records a summary of the weights and keeps none of them. Weights of 0, -0.8 and 0.5 give two
// nonzero and a largest of 0.800, as the size counts and not the sign. A null array gives zeros.
void CEngineModel::SetFlexWeights(int nCount, const float *pWeights, const float *)
{
	int nNonZero = 0;
	float flLargest = 0.0f;
	for (int i = 0; pWeights && i < nCount; ++i)
	{
		nNonZero += pWeights[i] != 0.0f;
		flLargest = std::max(flLargest, std::fabs(pWeights[i]));
	}
	StandInCalls().RecordNumbers(MODEL_SERVICE, "SetFlexWeights", "entity %d count %d nonzero %d largest %.3f",
								 m_nDrawingEntity, std::max(nCount, 0), nNonZero, flLargest);
}

void CEngineModel::SetViewTarget(const Vector &target)
{
	StandInCalls().RecordNumbers(MODEL_SERVICE, "SetViewTarget", "entity %d target %.1f %.1f %.1f", m_nDrawingEntity,
								 target.x, target.y, target.z);
}

// The material stays in force for later DrawModel calls until another call replaces it; null ends
// the override. The pointer is kept, so the material must outlive its use here.
void CEngineModel::ForcedMaterialOverride(IQMaterial *pMaterial)
{
	StandInCalls().Record(MODEL_SERVICE, "ForcedMaterialOverride");
	m_pForcedMaterial = pMaterial;
}

// Gives null for a handle past the table's end and for a free slot, so the methods below need one
// test for both. The pointer should not be kept across CreateInstance, which can grow the table.
CEngineModel::Instance_t *CEngineModel::Find(ModelInstanceHandle_t hInstance)
{
	if (hInstance >= m_Instances.size() || !m_Instances[hInstance].m_pOwner)
		return nullptr;
	return &m_Instances[hInstance];
}

const CEngineModel::Instance_t *CEngineModel::Find(ModelInstanceHandle_t hInstance) const
{
	// Shares the one check; the other overload changes nothing, so the cast does not break the
	// const promise.
	return const_cast<CEngineModel *>(this)->Find(hInstance);
}

// The handle freed last is given out first, and the table grows when none is free. With 0, 1 and 2
// in use and 1 destroyed, the next instance is 1 again, so an old copy of a handle can come to
// name a new instance.
ModelInstanceHandle_t CEngineModel::CreateInstance(IClientRenderable *pRenderable)
{
	if (!pRenderable)
		return MODEL_INSTANCE_INVALID;
	ModelInstanceHandle_t hInstance;
	if (!m_FreeHandles.empty())
	{
		hInstance = m_FreeHandles.back();
		m_FreeHandles.pop_back();
	}
	else if (m_Instances.size() < MAX_INSTANCES)
	{
		// The size before the slot is added is that slot's index, so it is read first.
		hInstance = static_cast<ModelInstanceHandle_t>(m_Instances.size());
		m_Instances.emplace_back();
	}
	else
	{
		Warning("CreateInstance: all %zu model instances are in use\n", MAX_INSTANCES);
		return MODEL_INSTANCE_INVALID;
	}
	m_Instances[hInstance].m_pOwner = pRenderable;
	StandInCalls().RecordNumbers(MODEL_SERVICE, "CreateInstance", INSTANCE_DETAIL, hInstance);
	return hInstance;
}

void CEngineModel::DestroyInstance(ModelInstanceHandle_t hInstance)
{
	Instance_t *pInstance = Find(hInstance);
	// A handle destroyed twice stops here, because its slot no longer has an owner. Otherwise it
	// would enter the free list twice and be given to two instances.
	if (!pInstance)
		return;
	*pInstance = Instance_t();
	// The slot was emptied first, so the next holder of this handle inherits no decals or bake
	// count.
	m_FreeHandles.push_back(hInstance);
	StandInCalls().RecordNumbers(MODEL_SERVICE, "DestroyInstance", INSTANCE_DETAIL, hInstance);
}

bool CEngineModel::ChangeInstance(ModelInstanceHandle_t hInstance, IClientRenderable *pRenderable)
{
	Instance_t *pInstance = Find(hInstance);
	if (!pInstance || !pRenderable)
		return false;
	// The owner alone changes; the decals and the bake count stay with the instance.
	pInstance->m_pOwner = pRenderable;
	StandInCalls().RecordNumbers(MODEL_SERVICE, "ChangeInstance", INSTANCE_DETAIL, hInstance);
	return true;
}

void CEngineModel::AddDecal(ModelInstanceHandle_t hInstance, const raydesc_t &ray, const Vector &, int nDecalIndex,
							int nBody, bool bNoPokeThru, int)
{
	Instance_t *pInstance = Find(hInstance);
	if (!pInstance)
		return;
	// The oldest decal makes room before the new one is added, so the queue does not pass its
	// limit.
	if (pInstance->m_Decals.size() >= MAX_DECALS_PER_INSTANCE)
		pInstance->m_Decals.pop_front();
	// The ray is kept as two points: a start of (0, 0, 64) with a delta of (0, 0, -64) gives an
	// end of (0, 0, 0).
	pInstance->m_Decals.push_back({nDecalIndex, ray.m_vecStart, ray.m_vecStart + ray.m_vecDelta, nBody, bNoPokeThru});
	StandInCalls().RecordNumbers(MODEL_SERVICE, "AddDecal", "instance %d decal %d", hInstance, nDecalIndex);
}

void CEngineModel::RemoveAllDecals(ModelInstanceHandle_t hInstance)
{
	Instance_t *pInstance = Find(hInstance);
	if (!pInstance)
		return;
	pInstance->m_Decals.clear();
	StandInCalls().RecordNumbers(MODEL_SERVICE, "RemoveAllDecals", INSTANCE_DETAIL, hInstance);
}

void CEngineModel::RecomputeStaticLighting(ModelInstanceHandle_t hInstance)
{
	Instance_t *pInstance = Find(hInstance);
	if (!pInstance)
		return;
	// Each request is counted, and InstanceLightingBakes reads the count.
	++pInstance->m_nLightingBakes;
	StandInCalls().RecordNumbers(MODEL_SERVICE, "RecomputeStaticLighting", INSTANCE_DETAIL, hInstance);
}

int CEngineModel::InstanceLightingBakes(ModelInstanceHandle_t hInstance) const
{
	const Instance_t *pInstance = Find(hInstance);
	return pInstance ? pInstance->m_nLightingBakes : 0;
}

IClientRenderable *CEngineModel::InstanceOwner(ModelInstanceHandle_t hInstance) const
{
	const Instance_t *pInstance = Find(hInstance);
	return pInstance ? pInstance->m_pOwner : nullptr;
}

// A handle without an instance gets the shared empty queue. Otherwise the reference is to the
// instance's own queue, which later decals change and DestroyInstance empties.
const std::deque<CEngineModel::ModelDecal_t> &CEngineModel::InstanceDecals(ModelInstanceHandle_t hInstance) const
{
	const Instance_t *pInstance = Find(hInstance);
	return pInstance ? pInstance->m_Decals : NO_DECALS;
}

PUBLISH_INTERFACE_OBJECT(CEngineModel, IQEngineModel, QENGINEMODEL_INTERFACE_VERSION, g_EngineModel);

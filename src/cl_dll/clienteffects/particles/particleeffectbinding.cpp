/*
 * Runs two walks over the same per-material lists. In simulation the effect moves or removes
 * particles and the box follows them; in drawing the effect writes quads and hands back sort keys.
 * Both need Attach to have supplied the manager and the effect. Costly work is spread out: the box
 * follows samples until a random pass rebuilds it in full, and a list's order is nudged in some
 * draws and bucket sorted in others. Drawing works through a matrix held by the manager, which is
 * set before the lists are drawn, with the render matrices put back afterwards.
 */
#include "cl_dll/clienteffects/particles/particleeffectbinding.h"

#include "cl_dll/clienteffects/particles/particleconvars.h"
#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Must stay a power of two for the mask in MaterialBucket, and equal to the size of
// m_MaterialBuckets.
constexpr int MATERIAL_BUCKETS = 8;
// The first batch of a list has room for this much.
constexpr int FIRST_BATCH_VERTICES = 3200;
// Both limits come to 800 quads, 3200 / 4 vertices and 4800 / 6 indices, so they change together.
constexpr int FIRST_BATCH_INDICES = 4800;
// During simulation a partial pass samples every this many particles for the box.
constexpr int PARTIAL_BOUNDS_STEP = 8;
constexpr float SLACK_TOO_LARGE_FACTOR = 1.3f;
constexpr const char *WIREFRAME_MATERIAL = "debug/debugparticlewireframe";

// Drops the low six address bits and keeps the next three: a group at 0x1C0 gives 7, one at 0x200
// gives 0. Groups that collide share a chain.
int MaterialBucket(const ParticleMaterialGroup *pGroup)
{
	return static_cast<int>((reinterpret_cast<uintptr_t>(pGroup) >> 6) & (MATERIAL_BUCKETS - 1));
}

// An inverted box, so that the first point added sets both corners. Until a point comes, mins.x >
// maxs.x holds, which the callers use as their test for "no particles".
void EmptyBox(Vector &mins, Vector &maxs)
{
	const float flBig = std::numeric_limits<float>::max();
	mins = Vector(flBig, flBig, flBig);
	maxs = Vector(-flBig, -flBig, -flBig);
}

void AddPointToBox(const Vector &point, Vector &mins, Vector &maxs)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		mins[axis] = std::min(mins[axis], point[axis]);
		maxs[axis] = std::max(maxs[axis], point[axis]);
	}
}

// The world box of a box carried by the transform.
void TransformBox(const Matrix4x4 &transform, const Vector &mins, const Vector &maxs, Vector &outMins,
				  Vector &outMaxs)
{
	// Absolute matrix terms applied to the half-sizes give the enclosing box without turning eight
	// corners. Half-sizes (2, 1, 1) under a quarter turn whose first row is (0, -1, 0) give 0 * 2
	// + 1 * 1 = 1 along x.
	const Vector centre = (mins + maxs) * 0.5f;
	const Vector extent = (maxs - mins) * 0.5f;
	for (int row = 0; row < 3; ++row)
	{
		const float flCentre = transform[row][0] * centre.x + transform[row][1] * centre.y +
							   transform[row][2] * centre.z + transform[row][3];
		const float flExtent = std::abs(transform[row][0]) * extent.x + std::abs(transform[row][1]) * extent.y +
							   std::abs(transform[row][2]) * extent.z;
		outMins[row] = flCentre - flExtent;
		outMaxs[row] = flCentre + flExtent;
	}
}

bool IsIdentity(const Matrix4x4 &matrix)
{
	Matrix4x4 identity;
	identity.SetIdentity();
	for (int row = 0; row < 4; ++row)
	{
		for (int column = 0; column < 4; ++column)
		{
			if (matrix[row][column] != identity[row][column])
				return false;
		}
	}
	return true;
}

float EngineFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}
} // namespace

// The box and the slack box start equal, so DetectChanges stays quiet until the box really moves.
CParticleEffectBinding::CParticleEffectBinding()
	: m_vecBoundsMin(-50.0f, -50.0f, -50.0f), m_vecBoundsMax(50.0f, 50.0f, 50.0f),
	  m_vecLeafBoundsMin(-50.0f, -50.0f, -50.0f), m_vecLeafBoundsMax(50.0f, 50.0f, 50.0f),
	  m_nFlags(FLAGS_BOUNDS_PENDING | FLAGS_AUTOMATIC_BOUNDS | FLAGS_UNREAD | FLAGS_CAMERA_SPACE | FLAGS_DRAW |
			   FLAGS_USE_LOCAL_TRANSFORM | FLAGS_SKIP_NEXT_SIMULATION)
{
	m_mLocalTransform.SetIdentity();
}

CParticleEffectBinding::~CParticleEffectBinding()
{
	// The manager is told first, while the lists and particles are still in place. IsAlive is
	// static and is asked before the pointer is used, since the binding may outlive the manager.
	if (m_pManager && CParticleMgr::IsAlive())
		m_pManager->RemoveEffect(this);
	RemoveAllParticles();
	// Finds lists only when RemoveAllParticles returned early; the list heads are the binding's
	// own and need no pool to be freed.
	for (auto i = m_Materials.Head(); i != m_Materials.InvalidIndex(); i = m_Materials.Next(i))
		delete m_Materials.Element(i);
	m_Materials.RemoveAll();
}

void CParticleEffectBinding::Attach(CParticleMgr *pManager, IParticleEffect *pEffect)
{
	m_pManager = pManager;
	m_pEffect = pEffect;
}

const Vector &CParticleEffectBinding::GetDrawOrigin()
{
	// Static because the function returns a reference, which must outlast the call.
	static const Vector s_Zero(0.0f, 0.0f, 0.0f);
	return m_pEffect ? m_pEffect->GetSortOrigin() : s_Zero;
}

const QAngle &CParticleEffectBinding::GetDrawAngles()
{
	static const QAngle s_Zero(0.0f, 0.0f, 0.0f);
	return s_Zero;
}

void CParticleEffectBinding::GetRenderBounds(Vector &mins, Vector &maxs)
{
	// The box is kept in world space but reported relative to the draw origin. With a side from
	// -50 to 50, an origin of 10 and a cull radius of 5, the result runs from -65 to 45.
	const Vector origin = GetDrawOrigin();
	const Vector cull(m_flCullRadius, m_flCullRadius, m_flCullRadius);
	mins = m_vecBoundsMin - origin - cull;
	maxs = m_vecBoundsMax - origin + cull;
}

Particle *CParticleEffectBinding::AddParticle(int nBytes, PMaterialHandle hMaterial)
{
	// The size is only checked, not passed on: each particle takes one whole pool block. Without a
	// manager there is no pool to take from.
	if (nBytes > MAX_PARTICLE_SIZE || !m_pManager)
		return nullptr;
	// The stress test refuses remainders 0 to 6, about seven requests in ten, so callers must cope
	// with null.
	if (particle_simulateoverflow.GetBool() && EngineRandomInt(0, 32767) % 10 <= 6)
		return nullptr;
	auto *pParticle = static_cast<Particle *>(m_pManager->AllocParticle());
	if (!pParticle)
		return nullptr;
	if (!hMaterial)
		hMaterial = m_pManager->GetDefaultMaterial();
	EffectMaterialList *pList = FindOrAddMaterialList(hMaterial->m_pGroup);
	pList->LinkFront(pParticle);
	++pList->m_nAdded;
	pParticle->m_pMaterial = hMaterial;
	++m_nParticleCount;
	return pParticle;
}

EffectMaterialList *CParticleEffectBinding::FindOrAddMaterialList(ParticleMaterialGroup *pGroup)
{
	// A reference to the chain's head, so that storing the new list in it below links it in. A
	// list that runs empty stays for later particles of its group until RemoveAllParticles.
	EffectMaterialList *&pBucket = m_MaterialBuckets[MaterialBucket(pGroup)];
	for (EffectMaterialList *pList = pBucket; pList; pList = pList->m_pNextInBucket)
	{
		if (pList->m_pGroup == pGroup)
			return pList;
	}
	auto *pList = new EffectMaterialList;
	pList->m_pGroup = pGroup;
	pList->m_pNextInBucket = pBucket;
	pBucket = pList;
	m_Materials.AddToTail(pList);
	return pList;
}

void CParticleEffectBinding::RemoveParticle(Particle *pParticle)
{
	// Unlinked and uncounted before the effect is notified, so the effect sees the state without
	// it, yet the record can still be read. It goes back to the pool last.
	EffectMaterialList::Unlink(pParticle);
	--m_nParticleCount;
	if (m_pEffect)
		m_pEffect->NotifyDestroyParticle(pParticle);
	m_pManager->FreeParticle(pParticle);
}

void CParticleEffectBinding::RemoveAllParticles()
{
	// Without a live manager there is no pool to return particles to, so the lists are left for
	// the destructor.
	if (!m_pManager || !CParticleMgr::IsAlive())
		return;
	for (auto i = m_Materials.Head(); i != m_Materials.InvalidIndex(); i = m_Materials.Next(i))
	{
		EffectMaterialList *pList = m_Materials.Element(i);
		while (!pList->IsEmpty())
			RemoveParticle(pList->First());
		delete pList;
	}
	m_Materials.RemoveAll();
	// The buckets point at the lists just deleted; left set, the next AddParticle would search
	// freed memory.
	std::fill(std::begin(m_MaterialBuckets), std::end(m_MaterialBuckets), nullptr);
}

int CParticleEffectBinding::GetParticleList(int nMax, Particle **ppParticles) const
{
	int nCount = 0;
	for (auto i = m_Materials.Head(); i != m_Materials.InvalidIndex() && nCount < nMax; i = m_Materials.Next(i))
	{
		const EffectMaterialList *pList = m_Materials.Element(i);
		for (Particle *pParticle = pList->First(); pParticle != pList->End() && nCount < nMax;
			 pParticle = pParticle->m_pNext)
			ppParticles[nCount++] = pParticle;
	}
	return nCount;
}

// DetectChanges compares only the box, so a new radius, which widens GetRenderBounds, has to be
// reported here.
void CParticleEffectBinding::SetCullRadius(float flRadius)
{
	if (flRadius == m_flCullRadius)
		return;
	m_flCullRadius = flRadius;
	if (m_hRenderHandle != INVALID_CLIENT_RENDER_HANDLE)
		ClientLeafSystem().RenderableChanged(m_hRenderHandle);
}

void CParticleEffectBinding::SetLocalTransform(const Matrix3x4 &transform)
{
	for (int row = 0; row < 3; ++row)
	{
		for (int column = 0; column < 4; ++column)
			m_mLocalTransform[row][column] = transform[row][column];
	}
	m_mLocalTransform[3][0] = m_mLocalTransform[3][1] = m_mLocalTransform[3][2] = 0.0f;
	m_mLocalTransform[3][3] = 1.0f;
	// Cached for the simulation and drawing paths. The comparison is exact; a matrix that is only
	// nearly the identity just takes the longer path.
	m_bLocalTransformIsIdentity = IsIdentity(m_mLocalTransform);
}

void CParticleEffectBinding::SetBounds(const Vector &mins, const Vector &maxs, bool bDisableAutomatic)
{
	// With automatic bounds left on, this box is only a starting point: a full simulation pass
	// replaces it and a partial one may grow it.
	m_vecBoundsMin = mins;
	m_vecBoundsMax = maxs;
	if (bDisableAutomatic)
		SetAutomaticBounds(false);
}

void CParticleEffectBinding::GetBounds(Vector &mins, Vector &maxs) const
{
	mins = m_vecBoundsMin;
	maxs = m_vecBoundsMax;
}

bool CParticleEffectBinding::EnlargeBoundsToContain(const Vector &point)
{
	const Vector oldMin = m_vecBoundsMin;
	const Vector oldMax = m_vecBoundsMax;
	AddPointToBox(point, m_vecBoundsMin, m_vecBoundsMax);
	return oldMin != m_vecBoundsMin || oldMax != m_vecBoundsMax;
}

void CParticleEffectBinding::SetDrawAfterEntities(bool bOn)
{
	// Clears the ordinary draw flag, but turning the option off does not set it again; a caller
	// who wants that must use SetShouldDraw.
	if (bOn)
		SetShouldDraw(false);
	SetFlag(FLAGS_DRAW_AFTER_ENTITIES, bOn);
}

void CParticleEffectBinding::MergeParticlesIntoBox(const EffectMaterialList &list, int nStep, Vector &mins,
												   Vector &maxs) const
{
	int nIndex = 0;
	for (const Particle *pParticle = list.First(); pParticle != list.End(); pParticle = pParticle->m_pNext)
	{
		// Starts with the first particle, so a list that is not empty always gives a point. With a
		// step of 8, 20 particles give numbers 0, 8 and 16.
		if (nIndex++ % nStep == 0)
			AddPointToBox(pParticle->m_vecPos, mins, maxs);
	}
}

void CParticleEffectBinding::SimulateParticles(float flTimeDelta)
{
	// Only a full pass can shrink the box. A partial pass may miss particles that lie outside its
	// samples, so it can only grow the box.
	const bool bFullPass = EngineRandomInt(0, 8) == 0;
	const bool bAutomatic = HasFlag(FLAGS_AUTOMATIC_BOUNDS);
	// The running box of a partial pass lies in particle space, as the samples do.
	Vector mins;
	Vector maxs;
	// A full pass starts from nothing. A partial one starts from the current box when particle and
	// world space agree; otherwise it gathers the samples apart and adds their transformed box at
	// the end.
	if (bFullPass)
		EmptyBox(mins, maxs);
	else if (m_bLocalTransformIsIdentity)
		GetBounds(mins, maxs);
	else
		EmptyBox(mins, maxs);
	for (auto i = m_Materials.Head(); i != m_Materials.InvalidIndex(); i = m_Materials.Next(i))
	{
		EffectMaterialList &list = *m_Materials.Element(i);
		ParticleSimulateIterator iterator(*this, list, flTimeDelta);
		// The box is merged after this call, so it holds the new positions and leaves out
		// particles the effect has removed.
		m_pEffect->SimulateParticles(iterator);
		if (bAutomatic)
			MergeParticlesIntoBox(list, bFullPass ? 1 : PARTIAL_BOUNDS_STEP, mins, maxs);
	}
	if (!bAutomatic)
		return;
	if (mins.x > maxs.x)
	{
		// No particle was met: a full pass collapses the box, a partial one keeps it.
		if (bFullPass)
			m_vecBoundsMin = m_vecBoundsMax = Vector(0.0f, 0.0f, 0.0f);
		return;
	}
	if (m_bLocalTransformIsIdentity)
	{
		SetBounds(mins, maxs, false);
		return;
	}
	Vector worldMins;
	Vector worldMaxs;
	TransformBox(m_mLocalTransform, mins, maxs, worldMins, worldMaxs);
	if (bFullPass)
	{
		SetBounds(worldMins, worldMaxs, false);
		return;
	}
	EnlargeBoundsToContain(worldMins);
	EnlargeBoundsToContain(worldMaxs);
}

bool CParticleEffectBinding::RecalculateBounds()
{
	Vector mins;
	Vector maxs;
	EmptyBox(mins, maxs);
	for (auto i = m_Materials.Head(); i != m_Materials.InvalidIndex(); i = m_Materials.Next(i))
		MergeParticlesIntoBox(*m_Materials.Element(i), 1, mins, maxs);
	if (mins.x > maxs.x)
	{
		m_vecBoundsMin = m_vecBoundsMax = m_pEffect ? m_pEffect->GetSortOrigin() : Vector(0.0f, 0.0f, 0.0f);
		return false;
	}
	if (m_bLocalTransformIsIdentity)
		SetBounds(mins, maxs, false);
	else
		TransformBox(m_mLocalTransform, mins, maxs, m_vecBoundsMin, m_vecBoundsMax);
	return true;
}

void CParticleEffectBinding::DetectChanges()
{
	if (m_hRenderHandle == INVALID_CLIENT_RENDER_HANDLE)
		return;
	const float flBuffer = cl_particleeffect_aabb_buffer.GetFloat();
	// Lets the box shrink a little before it is reported. With a buffer of 2, a side at 10 has its
	// slack at 12 and the limit is 12 - 2.6 = 9.4: shrinking to 9.5 is ignored, to 9 is reported.
	// The factor must stay above 1, or the slightest shrink would count.
	const float flTooLarge = SLACK_TOO_LARGE_FACTOR * flBuffer;
	bool bChanged = false;
	for (int axis = 0; axis < 3 && !bChanged; ++axis)
	{
		bChanged = m_vecBoundsMin[axis] < m_vecLeafBoundsMin[axis] || m_vecBoundsMax[axis] > m_vecLeafBoundsMax[axis] ||
				   m_vecLeafBoundsMin[axis] + flTooLarge < m_vecBoundsMin[axis] ||
				   m_vecLeafBoundsMax[axis] - flTooLarge > m_vecBoundsMax[axis];
	}
	if (!bChanged)
		return;
	ClientLeafSystem().RenderableChanged(m_hRenderHandle);
	const Vector buffer(flBuffer, flBuffer, flBuffer);
	m_vecLeafBoundsMin = m_vecBoundsMin - buffer;
	m_vecLeafBoundsMax = m_vecBoundsMax + buffer;
}

int CParticleEffectBinding::DrawModel(int)
{
	PROFILE_SCOPE_IN_GROUP("CParticleEffectBinding::DrawModel", "Particle/Effect Rendering");
	if (!r_drawparticles.GetBool() || (g_pClientMode && !g_pClientMode->ShouldDrawParticles()) || !m_pManager ||
		!m_pEffect)
		return 0;
	// Set before the count is tested, so an effect without particles still counts as drawn.
	SetDrawnThisFrame(true);
	if (m_nParticleCount == 0)
		return 1;
	Matrix4x4 savedModel;
	Matrix4x4 savedView;
	PrepareEffectMatrix(savedModel, savedView);
	const bool bBucketSort = EngineRandomInt(0, 8) == 0;
	float flTimeDelta = 0.0f;
	// Only the first draw under a frame code gets the frame time. Further draws in that frame get
	// 0, so whatever an effect advances while rendering moves once.
	if (m_nLastFrameCode != m_pManager->GetFrameCode())
	{
		m_nLastFrameCode = m_pManager->GetFrameCode();
		flTimeDelta = EngineFrameTime();
	}
	IQMaterialSystem *pMaterialSystem = m_pManager->GetMaterialSystem();
	IQMatRenderContext *pContext = pMaterialSystem ? pMaterialSystem->GetRenderContext() : nullptr;
	for (auto i = m_Materials.Head(); i != m_Materials.InvalidIndex(); i = m_Materials.Next(i))
	{
		EffectMaterialList &list = *m_Materials.Element(i);
		IQMaterial *pMaterial = list.m_pGroup ? list.m_pGroup->m_pMaterial : nullptr;
		// Copied anew for each such list, so that the texture also holds what the lists before it
		// have drawn.
		if (pContext && pMaterial && r_updaterefracttexture.GetBool() &&
			pContext->MaterialSamplesPowerOfTwoFrame(pMaterial))
		{
			pContext->CopyRenderTargetToTexture("_rt_PowerOfTwoFB");
			pContext->SetFrameBufferCopyTexture("_rt_PowerOfTwoFB");
		}
		DrawMaterialParticles(list, flTimeDelta, bBucketSort, false);
	}
	if (mat_wireframe.GetBool())
	{
		for (auto i = m_Materials.Head(); i != m_Materials.InvalidIndex(); i = m_Materials.Next(i))
			DrawMaterialParticles(*m_Materials.Element(i), 0.0f, bBucketSort, true);
	}
	RestoreMatrices(savedModel, savedView);
	return 1;
}

void CParticleEffectBinding::PrepareEffectMatrix(Matrix4x4 &savedModel, Matrix4x4 &savedView)
{
	Matrix4x4 &effectMatrix = m_pManager->GetEffectMatrix();
	IQMaterialSystem *pMaterialSystem = m_pManager->GetMaterialSystem();
	IQMatRenderContext *pContext = pMaterialSystem ? pMaterialSystem->GetRenderContext() : nullptr;
	// In camera space the effect matrix already contains the view, so the model and view stacks
	// become identity; otherwise the view would apply twice. The clip override gets the saved view
	// because the stack no longer holds it.
	if (HasFlag(FLAGS_CAMERA_SPACE) && pContext)
	{
		pContext->GetMatrix(MATRIX_STACK_MODEL, savedModel);
		pContext->GetMatrix(MATRIX_STACK_VIEW, savedView);
		effectMatrix = savedView;
		pContext->SetUserClipTransformOverride(true, savedView);
		pContext->SelectMatrixStack(MATRIX_STACK_MODEL);
		pContext->LoadIdentity();
		pContext->SelectMatrixStack(MATRIX_STACK_VIEW);
		pContext->LoadIdentity();
	}
	else
	{
		effectMatrix.SetIdentity();
	}
	// Multiplied on the right, so the local transform acts on a particle before the view does.
	if (HasFlag(FLAGS_USE_LOCAL_TRANSFORM) && !m_bLocalTransformIsIdentity)
		effectMatrix = effectMatrix * m_mLocalTransform;
	m_pEffect->StartRender(effectMatrix);
}

void CParticleEffectBinding::RestoreMatrices(const Matrix4x4 &savedModel, const Matrix4x4 &savedView)
{
	IQMaterialSystem *pMaterialSystem = m_pManager->GetMaterialSystem();
	IQMatRenderContext *pContext = pMaterialSystem ? pMaterialSystem->GetRenderContext() : nullptr;
	// The same test as in PrepareEffectMatrix, because the saved matrices are filled only on that
	// path. The flag must not change between the two calls.
	if (!HasFlag(FLAGS_CAMERA_SPACE) || !pContext)
		return;
	pContext->SetUserClipTransformOverride(false, savedView);
	pContext->SelectMatrixStack(MATRIX_STACK_MODEL);
	pContext->LoadMatrix(savedModel);
	pContext->SelectMatrixStack(MATRIX_STACK_VIEW);
	pContext->LoadMatrix(savedView);
}

void CParticleEffectBinding::DrawMaterialParticles(EffectMaterialList &list, float flTimeDelta, bool bBucketSort,
												   bool bWireframe)
{
	// The render iterator stores at most this many sort keys.
	if (m_nParticleCount > MAX_PARTICLES)
		Error("CParticleEffectBinding::DrawMaterialParticles: too many particles (%d should be less than %d)",
			  m_nParticleCount, MAX_PARTICLES);
	IQMaterialSystem *pMaterialSystem = m_pManager->GetMaterialSystem();
	IQMatRenderContext *pContext = pMaterialSystem ? pMaterialSystem->GetRenderContext() : nullptr;
	IQMaterial *pGroupMaterial = list.m_pGroup ? list.m_pGroup->m_pMaterial : nullptr;
	IQMesh *pMesh = nullptr;
	if (pContext)
	{
		if (bWireframe)
			pContext->Bind(pMaterialSystem->FindMaterial(WIREFRAME_MATERIAL, "Other textures"), nullptr);
		else if (pGroupMaterial)
			pContext->Bind(pGroupMaterial, m_pManager);
		pMesh = pContext->GetDynamicMesh();
	}
	CParticleQuadWriter quads;
	quads.Begin(pMesh, FIRST_BATCH_VERTICES, FIRST_BATCH_INDICES);
	ParticleDrawContext context;
	context.m_pQuads = &quads;
	context.m_pGroupMaterial = pGroupMaterial;
	context.m_flTimeDelta = flTimeDelta;
	ParticleRenderIterator iterator(list, context, pMesh, bBucketSort);
	m_pEffect->RenderParticles(iterator);
	// Draws the last, partly filled batch; the iterator sends off only full ones.
	quads.EndAndDraw();
	// Sorting waits until the walk is over, because the keys match the particles by position. The
	// new order therefore shows from the next walk of the list.
	if (bBucketSort)
		BucketSortParticles(list, iterator.Keys(), iterator.KeyCount(), iterator.MinKey(), iterator.MaxKey());
}

void CParticleEffectBinding::BucketSortParticles(EffectMaterialList &list, const int *pKeys, int nKeys, int nMinKey,
												 int nMaxKey)
{
	Particle *buckets[SORT_BUCKETS] = {};
	const float flRange = static_cast<float>(nMaxKey - nMinKey);
	Particle *pParticle = list.First();
	for (int i = 0; i < nKeys && pParticle != list.End(); ++i)
	{
		Particle *pNext = pParticle->m_pNext;
		int nBucket = SORT_BUCKETS - 1;
		// High keys get low buckets. For keys from 0 to 100, key 0 lands in 31, key 50 in 31 - 15
		// = 16 and key 100 in 0. The factor just below 32 keeps the top key from reaching -1, and
		// equal keys all share bucket 31.
		if (nMaxKey != nMinKey)
			nBucket -= static_cast<int>((static_cast<float>(pKeys[i] - nMinKey) / flRange) * 31.9999f);
		nBucket = std::clamp(nBucket, 0, SORT_BUCKETS - 1);
		// The next particle was read above, because m_pNext now serves as the bucket's chain.
		EffectMaterialList::Unlink(pParticle);
		pParticle->m_pNext = buckets[nBucket];
		buckets[nBucket] = pParticle;
		pParticle = pNext;
	}
	// Linking at the front makes the last bucket, with the lowest keys, the head of the list. Both
	// the chain and the linking reverse the order, so particles in one bucket keep theirs.
	// Particles without a key stay behind the sorted ones.
	for (Particle *pBucket : buckets)
	{
		while (pBucket)
		{
			Particle *pNext = pBucket->m_pNext;
			list.LinkFront(pBucket);
			pBucket = pNext;
		}
	}
}

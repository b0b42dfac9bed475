/*
 * Runs the client's particle effects from one list of bindings. Init must supply a material system
 * and a pool before Update does any work; AddEffect then links a binding into the list and the
 * leaf system, and UnlinkRemoved is the one routine that undoes both. Update simulates the list in
 * one walk and takes out flagged bindings in a second, so removal does not disturb the first.
 * Particle blocks, material records and group cells belong to the manager, and handles to them are
 * good until Term.
 */
#include "cl_dll/clienteffects/particles/particlemgr.h"

#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/vprof.h"
#include "ostrum1/containers/mempool.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"

#include <strings.h>

namespace
{
constexpr const char *PARTICLE_TEXTURE_GROUP = "Particle textures";

// The mapping size of a material: its base texture's; false without one.
bool MaterialMappingSize(IQMaterialSystem &materialSystem, IQMaterial &material, float &flWidth, float &flHeight)
{
	// The outputs are written only on success. Sizes below 1 are refused because the caller
	// divides by them.
	const char *pszTexture = material.GetVariableText("$basetexture");
	if (!pszTexture || !*pszTexture)
		return false;
	IQTexture *pTexture = materialSystem.FindTexture(pszTexture, PARTICLE_TEXTURE_GROUP, false);
	if (!pTexture || pTexture->IsError() || pTexture->GetActualWidth() < 1 || pTexture->GetActualHeight() < 1)
		return false;
	flWidth = static_cast<float>(pTexture->GetActualWidth());
	flHeight = static_cast<float>(pTexture->GetActualHeight());
	return true;
}
} // namespace

bool CParticleMgr::s_bAlive = false;

CParticleMgr g_ParticleMgr;

bool CParticleMgr::NoCaseLess::operator()(const std::string &a, const std::string &b) const
{
	// Names that differ only in case are one key, so "Fire/Spark" and "fire/spark" share a record.
	return strcasecmp(a.c_str(), b.c_str()) < 0;
}

CParticleMgr::CParticleMgr()
{
	m_mEffectMatrix.SetIdentity();
	// The default material is its own group, and that cell's material stays null. The pointer
	// leads into this object, which is sound because the manager cannot be copied.
	m_DefaultMaterial.m_pGroup = &m_DefaultMaterial.m_GroupMaterial;
	// Made first, the leaf system outlives the manager, which leaves it last.
	ClientLeafSystem();
	s_bAlive = true;
}

CParticleMgr::~CParticleMgr()
{
	Term();
	s_bAlive = false;
}

bool CParticleMgr::Init(unsigned long nParticles, IQMaterialSystem *pMaterialSystem)
{
	// A second Init starts from an empty manager. A count of 0 or above 65535 is refused after the
	// material system is stored, so the pool stays null and Update returns at once.
	Term();
	m_pMaterialSystem = pMaterialSystem;
	if (nParticles == 0 || nParticles > 65535)
		return false;
	m_pParticleBucket = std::make_unique<CMemoryPool>(PARTICLE_BLOCK_SIZE, static_cast<int>(nParticles),
													 PoolGrowNone, "CParticleMgr::m_pParticleBucket");
	return true;
}

void CParticleMgr::Term()
{
	// Every binding gives its particles back before the pool goes.
	for (auto i = m_Effects.Head(); i != m_Effects.InvalidIndex();)
	{
		// The next index is read before the binding is unlinked, since NotifyRemove may run code
		// that ends the effect.
		const auto next = m_Effects.Next(i);
		CParticleEffectBinding *pBinding = m_Effects.Element(i);
		pBinding->RemoveAllParticles();
		// With the index already cleared, UnlinkRemoved leaves the list alone, and RemoveAll
		// empties it after the walk.
		pBinding->SetManagerIndex(0xFFFF);
		UnlinkRemoved(pBinding);
		i = next;
	}
	m_Effects.RemoveAll();
	m_MaterialDict.clear();
	m_MaterialGroups.clear();
	m_pMaterialSystem = nullptr;
	m_pParticleBucket.reset();
}

bool CParticleMgr::AddEffect(CParticleEffectBinding *pBinding, IParticleEffect *pEffect)
{
	// A binding started twice is listed once: a second entry would outlive the
	// effect's removal.
	if (pBinding->GetManagerIndex() != 0xFFFF)
		return true;
	// Attach comes first so that the binding knows its manager and effect before the leaf system
	// and the list can reach it. An index of 0xFFFF means "not listed".
	pBinding->Attach(this, pEffect);
	ClientLeafSystem().CreateRenderableHandle(pBinding, false);
	pBinding->SetManagerIndex(m_Effects.AddToTail(pBinding));
	m_Log.Added(pBinding);
	return true;
}

void CParticleMgr::UnlinkRemoved(CParticleEffectBinding *pBinding)
{
	// The flag is set first, so a RemoveEffect call made from further down, for instance out of
	// NotifyRemove, does nothing.
	pBinding->SetFlag(CParticleEffectBinding::FLAGS_REMOVED, true);
	ClientLeafSystem().RemoveRenderable(pBinding->GetRenderHandle());
	pBinding->RenderHandle() = INVALID_CLIENT_RENDER_HANDLE;
	IParticleEffect *pEffect = pBinding->GetEffect();
	if (!pEffect)
		return;
	if (pBinding->GetManagerIndex() != 0xFFFF)
		m_Effects.Remove(pBinding->GetManagerIndex());
	pBinding->SetManagerIndex(0xFFFF);
	m_Log.Left(pBinding);
	// The effect is told last: the binding is already out of the leaf system, the list and the
	// log, and nothing here touches it afterwards.
	pEffect->NotifyRemove();
}

void CParticleMgr::RemoveEffect(CParticleEffectBinding *pBinding)
{
	if (!pBinding->HasFlag(CParticleEffectBinding::FLAGS_REMOVED))
		UnlinkRemoved(pBinding);
}

void CParticleMgr::RemoveAllEffects()
{
	for (auto i = m_Effects.Head(); i != m_Effects.InvalidIndex();)
	{
		const auto next = m_Effects.Next(i);
		RemoveEffect(m_Effects.Element(i));
		i = next;
	}
}

void CParticleMgr::Update(float flTimeDelta)
{
	if (!m_pMaterialSystem || !m_pParticleBucket)
		return;
	// A long frame is cut, not split into steps: 0.25 s simulates 0.1 s and the rest is lost.
	const float dt = std::min(flTimeDelta, MAX_FRAME_TIME);
	m_Log.ReportArrivals();
	for (auto i = m_Effects.Head(); i != m_Effects.InvalidIndex(); i = m_Effects.Next(i))
	{
		CParticleEffectBinding *pBinding = m_Effects.Element(i);
		if (pBinding->HasFlag(CParticleEffectBinding::FLAGS_REMOVE))
			continue;
		if (pBinding->HasFlag(CParticleEffectBinding::FLAGS_BOUNDS_PENDING))
		{
			// Without automatic bounds the request is simply dropped. With them it stays pending
			// until RecalculateBounds succeeds, so it is tried again on the next update.
			if (!pBinding->HasFlag(CParticleEffectBinding::FLAGS_AUTOMATIC_BOUNDS) || pBinding->RecalculateBounds())
				pBinding->SetBoundsPending(false);
		}
		// SimulateUndrawnEffects copies this flag into the last-frame one, so it has to run before
		// the next Update clears it here.
		pBinding->SetDrawnThisFrame(false);
		pBinding->GetEffect()->Update(dt);
		// The skip lasts for one update: it is used up here, while the effect's own Update has
		// still run.
		if (pBinding->HasFlag(CParticleEffectBinding::FLAGS_SKIP_NEXT_SIMULATION))
			pBinding->SetSkipNextSimulation(false);
		else
			pBinding->SimulateParticles(dt);
		pBinding->DetectChanges();
	}
	// This walk also catches effects that were flagged during the first one, so they leave in the
	// same update.
	for (auto i = m_Effects.Head(); i != m_Effects.InvalidIndex();)
	{
		const auto next = m_Effects.Next(i);
		CParticleEffectBinding *pBinding = m_Effects.Element(i);
		if (pBinding->HasFlag(CParticleEffectBinding::FLAGS_REMOVE))
			RemoveEffect(pBinding);
		i = next;
	}
}

void CParticleMgr::IncrementFrameCode()
{
	PROFILE_SCOPE("CParticleMgr::IncrementFrameCode()");
	if (m_nFrameCode != 0xFFFF)
	{
		++m_nFrameCode;
		return;
	}
	// The code runs from 1 to 65535, so 0 matches no frame. Without this reset a binding last
	// drawn long ago under code 1 would seem to have been drawn already in the new frame 1.
	for (auto i = m_Effects.Head(); i != m_Effects.InvalidIndex(); i = m_Effects.Next(i))
		m_Effects.Element(i)->SetLastFrameCode(0);
	m_nFrameCode = 1;
}

void CParticleMgr::SimulateUndrawnEffects()
{
	PROFILE_SCOPE("CParticleMgr::SimulateUndrawnEffects");
	for (auto i = m_Effects.Head(); i != m_Effects.InvalidIndex(); i = m_Effects.Next(i))
	{
		CParticleEffectBinding *pBinding = m_Effects.Element(i);
		// No particle moves here; the call closes the frame's drawn state. Clearing the skip flag
		// means that a skip requested before this call does not reach the next Update.
		pBinding->SetDrawnLastFrame(pBinding->HasFlag(CParticleEffectBinding::FLAGS_DRAWN_THIS_FRAME));
		pBinding->SetSkipNextSimulation(false);
	}
}

void CParticleMgr::DrawLateEffects()
{
	for (auto i = m_Effects.Head(); i != m_Effects.InvalidIndex(); i = m_Effects.Next(i))
	{
		CParticleEffectBinding *pBinding = m_Effects.Element(i);
		if (pBinding->HasFlag(CParticleEffectBinding::FLAGS_DRAW_AFTER_ENTITIES))
			pBinding->DrawModel(1);
	}
}

PMaterialHandle CParticleMgr::FindOrAddParticleMaterial(const char *pszName)
{
	if (!m_pMaterialSystem || !pszName)
		return nullptr;
	if (auto found = m_MaterialDict.find(pszName); found != m_MaterialDict.end())
		return found->second.get();
	// A name that yields no material is not stored, so it is looked up again on the next request.
	IQMaterial *pMaterial = m_pMaterialSystem->FindMaterial(pszName, PARTICLE_TEXTURE_GROUP, true);
	if (!pMaterial)
		return nullptr;
	m_pMaterialSystem->GetRenderContext()->Bind(pMaterial, this);
	auto &pRecord = m_MaterialDict[pszName];
	pRecord = std::make_unique<ParticleMaterial>();
	pRecord->m_GroupMaterial.m_pMaterial = pMaterial;
	// A new record starts as its own group and so batches only with itself, until its group
	// pointer is changed.
	pRecord->m_pGroup = &pRecord->m_GroupMaterial;
	// Inset by half a texel; a material without a picture of its own keeps the whole rectangle.
	float flWidth = 0.0f;
	float flHeight = 0.0f;
	if (MaterialMappingSize(*m_pMaterialSystem, *pMaterial, flWidth, flHeight))
	{
		// For a texture 64 wide, U runs from 0.5 / 64 = 0.0078 to 63.5 / 64 = 0.9922, which keeps
		// filtering from reaching past the edge texels.
		pRecord->m_flUMin = 0.5f / flWidth;
		pRecord->m_flVMin = 0.5f / flHeight;
		pRecord->m_flUMax = (flWidth - 0.5f) / flWidth;
		pRecord->m_flVMax = (flHeight - 0.5f) / flHeight;
	}
	pRecord->m_pMaterial = pMaterial;
	return pRecord.get();
}

ParticleMaterialGroup *CParticleMgr::FindOrAddMaterialGroup(IQMaterial *pMaterial)
{
	// Batching compares cell addresses, so one material must not get two cells. Each cell is
	// allocated separately, so its address holds when the vector grows.
	for (const auto &pGroup : m_MaterialGroups)
	{
		if (pGroup->m_pMaterial == pMaterial)
			return pGroup.get();
	}
	m_MaterialGroups.push_back(std::make_unique<ParticleMaterialGroup>());
	m_MaterialGroups.back()->m_pMaterial = pMaterial;
	return m_MaterialGroups.back().get();
}

void *CParticleMgr::AllocParticle()
{
	return m_pParticleBucket ? m_pParticleBucket->Alloc() : nullptr;
}

void CParticleMgr::FreeParticle(void *pParticle)
{
	// Once the pool is gone a late return is ignored, because the block went with it.
	if (m_pParticleBucket)
		m_pParticleBucket->Free(pParticle);
}

int CParticleMgr::GetPoolCount() const
{
	return m_pParticleBucket ? m_pParticleBucket->Count() : 0;
}

bool CParticleMgr::HasEffect(const CParticleEffectBinding *pBinding) const
{
	// Only pointers are compared, so the binding itself is not read.
	for (auto i = m_Effects.Head(); i != m_Effects.InvalidIndex(); i = m_Effects.Next(i))
	{
		if (m_Effects.Element(i) == pBinding)
			return true;
	}
	return false;
}

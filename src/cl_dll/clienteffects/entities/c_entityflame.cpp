/*
 * Shows a burning entity in one of two ways, chosen once when the flame arrives: a trail of embers
 * from an emitter, or small fire entities placed on the model's hitboxes. From then on Simulate
 * does the work of the chosen way each frame, laying embers along the path moved or carrying the
 * fires with their bones. The fires are created and released here, and each slot's handle, hitbox
 * number and offset belong together. The think fades the fires and, once one has faded out, puts
 * the flame out.
 */
#include "cl_dll/clienteffects/entities/c_entityflame.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clienteffects/entities/c_firesmoke.h"
#include "cl_dll/clienteffects/particles/fireemitters.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiohitbox.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

RECEIVE_TABLE_BEGIN_DERIVED(DT_EntityFlame, DT_BaseEntity)
	MakeRecvPropFloat("m_flSize", static_cast<int>(offsetof(C_EntityFlame, m_flSize))),
	MakeRecvPropEHandle("m_hEntAttached", static_cast<int>(offsetof(C_EntityFlame, m_hEntAttached))),
	MakeRecvPropBool("m_bUseHitboxes", static_cast<int>(offsetof(C_EntityFlame, m_bUseHitboxes))),
RECEIVE_TABLE_END(DT_EntityFlame);

CLIENT_NETCLASS_REGISTER(C_EntityFlame, DT_EntityFlame, CEntityFlame)

namespace
{
constexpr const char *FLAME_EMITTER_NAME = "C_EntityFlame::Create";
constexpr const char *FLAME_MATERIAL_FORMAT = "sprites/flamelet%d";
constexpr const char *HITBOX_FIRE_MODEL = "sprites/fire1.qmt";
constexpr const char *FLAME_SOUND_BURNING = "General.BurningFlesh";
constexpr const char *FLAME_SOUND_STOP = "General.StopBurning";
constexpr int HITBOX_FIRE_EFFECTS = 0x50;
// A hitbox counts as larger than another only when it is larger by this volume.
constexpr float HITBOX_VOLUME_MARGIN = 50.0f;

// Pairs a volume with the hitbox's place in its set, since sorting loses that place and the fires
// need it.
struct FlameHitbox_t
{
	int m_nIndex;
	float m_flVolume;
};

float FlameClock()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

float FlameFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

float FlameHitboxVolume(const StudioHitbox_t &hitbox)
{
	const Vector size = hitbox.m_vecMax - hitbox.m_vecMin;
	return size.x * size.y * size.z;
}

// Below zero when a comes first, above when b does, and a coin toss between
// two hitboxes the margin makes equal.
int CompareFlameHitboxes(const FlameHitbox_t &a, const FlameHitbox_t &b)
{
	if (a.m_flVolume > b.m_flVolume + HITBOX_VOLUME_MARGIN)
		return -1;
	if (a.m_flVolume < b.m_flVolume + HITBOX_VOLUME_MARGIN)
		return 1;
	return EngineRandomInt(-1, 1);
}

// Largest first by the comparison above. An insertion sort: it stays within
// the list whatever the comparison answers, and hitbox sets are small.
void OrderFlameHitboxes(std::vector<FlameHitbox_t> &hitboxes)
{
	// Volumes 100, 120 and 300 come out as 300, 100, 120: 120 does not beat 100 by more than the
	// margin and stays, while 300 beats both and moves to the front.
	for (size_t i = 1; i < hitboxes.size(); ++i)
		for (size_t j = i; j > 0 && CompareFlameHitboxes(hitboxes[j], hitboxes[j - 1]) < 0; --j)
			std::swap(hitboxes[j], hitboxes[j - 1]);
}

// The volume within the fire's limits; a model's box of no number counts as the least.
float HitboxFireVolume(float flVolume)
{
	if (flVolume >= C_EntityFlame::HITBOX_FIRE_MAX_VOLUME)
		return C_EntityFlame::HITBOX_FIRE_MAX_VOLUME;
	return flVolume > C_EntityFlame::HITBOX_FIRE_MIN_VOLUME ? flVolume : C_EntityFlame::HITBOX_FIRE_MIN_VOLUME;
}

Vector FlameRandomPointInBox(const Vector &mins, const Vector &maxs)
{
	return Vector(EngineRandomFloat(mins.x, maxs.x), EngineRandomFloat(mins.y, maxs.y),
				  EngineRandomFloat(mins.z, maxs.z));
}

// An empty set is answered with null like a missing one, so a caller that gets a set can pick from
// it at random without a check for zero hitboxes.
const StudioHitboxSet_t *FlameHitboxSet(C_BaseAnimating &attached)
{
	const StudioHeader_t *pStudioHdr = attached.GetStudioHeader();
	const int set = attached.GetHitboxSet();
	if (!pStudioHdr || set < 0 || set >= pStudioHdr->m_nHitboxSets)
		return nullptr;
	const StudioHitboxSet_t &hitboxes = pStudioHdr->HitboxSet(set);
	return hitboxes.m_nHitboxes > 0 ? &hitboxes : nullptr;
}
} // namespace

int EntityFlameEmberCount(float flDistance, float flSize)
{
	// At size 20 a move of 30 gives 3 embers, a move of 5 gives 0.5 and so 1, and a move of 200
	// gives 20 and is cut to 8. A size of 0 gives infinity for a real move, which the limit
	// catches before the conversion to int, where it would not fit.
	const float count = flDistance / (flSize * 0.5f);
	// Written so that a count that is not a number lays one ember.
	if (count >= static_cast<float>(C_EntityFlame::MAX_EMBERS_PER_FRAME))
		return C_EntityFlame::MAX_EMBERS_PER_FRAME;
	return count >= 1.0f ? static_cast<int>(count) : 1;
}

C_EntityFlame::~C_EntityFlame()
{
	ReleaseHitboxFires();
}

void C_EntityFlame::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	// The choice between fires and embers is made on the first update alone. If the attached
	// entity cannot be found then, neither is set up and Simulate has nothing to move or emit.
	if (updateType != DATA_UPDATE_CREATED)
		return;
	C_BaseEntity *pAttached = m_hEntAttached.Get();
	if (!pAttached)
		return;
	C_BaseAnimating *pAnimating = pAttached->GetBaseAnimating();
	if (m_bUseHitboxes && pAnimating)
		CreateHitboxFires(*pAnimating);
	else
		StartEmbers();
}

void C_EntityFlame::StartEmbers()
{
	// Set before anything is emitted, so that the first move is measured from here and not from
	// the world's origin.
	m_vecLastOrigin = GetDrawOrigin();
	m_flSpawnInterval = EMBER_SPAWN_INTERVAL;
	m_flTimeToNextParticle = 0.0f;
	m_pEmitter = CEmberEffect::Create(FLAME_EMITTER_NAME);
	// Without an emitter the flame simply lays no embers, as Simulate checks the pointer before it
	// emits.
	if (!m_pEmitter)
		return;
	for (int i = 0; i < NUM_FLAME_MATERIALS; ++i)
	{
		char name[32];
		// Gives sprites/flamelet1 to sprites/flamelet5, which fit the buffer with room to spare.
		std::snprintf(name, sizeof(name), FLAME_MATERIAL_FORMAT, i + 1);
		m_pFlameMaterials[i] = m_pEmitter->FindOrAddMaterial(name);
	}
	m_pEmitter->SetSortOrigin(GetAbsOrigin());
}

void C_EntityFlame::CreateHitboxFires(C_BaseAnimating &attached)
{
	// Both are recorded before the hitboxes are looked at. A model without hitboxes is then not
	// tried again each frame, yet Simulate stays on the fires' path and notices when the model
	// changes.
	m_pHitboxFireModel = attached.GetModel();
	m_bHitboxFires = true;
	const StudioHitboxSet_t *pSet = FlameHitboxSet(attached);
	if (!pSet)
		return;
	std::vector<FlameHitbox_t> order;
	for (int i = 0; i < pSet->m_nHitboxes; ++i)
		order.push_back({i, FlameHitboxVolume(pSet->Hitbox(i))});
	OrderFlameHitboxes(order);
	const int count = static_cast<int>(order.size());
	for (int k = 0; k < NUM_HITBOX_FIRES; ++k)
	{
		// With 12 hitboxes, fires 0 to 4 take the first five of the sorted list and 5 to 9 draw
		// from all twelve, so a hitbox can carry several. With 3 hitboxes, fires 0 to 2 take one
		// each and the other seven are drawn at random.
		const bool bLargest = k < NUM_LARGEST_HITBOX_FIRES && k < count;
		const int nHitbox = order[bLargest ? k : EngineRandomInt(0, count - 1)].m_nIndex;
		const StudioHitbox_t &hitbox = pSet->Hitbox(nHitbox);
		m_hHitboxFires[k] = CreateHitboxFire(attached, hitbox);
		m_nHitboxFireHitboxes[k] = nHitbox;
		// The offset is kept in the hitbox's own space, so MoveHitboxFires can put it through the
		// bone's transform each frame and the fire stays on the same spot of the body.
		m_vecHitboxFireOffsets[k] = FlameRandomPointInBox(hitbox.m_vecMin, hitbox.m_vecMax);
	}
}

C_FireSmoke *C_EntityFlame::CreateHitboxFire(C_BaseAnimating &attached, const StudioHitbox_t &hitbox)
{
	auto *pFire = new C_FireSmoke;
	if (!pFire)
		return nullptr;
	// A hitbox of 8 by 10 by 30 has a volume of 2400 and grows its fire to 0.288. The limits keep
	// that full scale between 0.12 and 0.48.
	const float flVolume = HitboxFireVolume(FlameHitboxVolume(hitbox));
	pFire->SetOwnerEntity(&attached);
	pFire->m_nFlags = C_FireSmoke::FLAG_ACTIVE;
	pFire->m_nFlameModelIndex = g_pModelInfo ? g_pModelInfo->GetModelIndex(HITBOX_FIRE_MODEL) : -1;
	pFire->m_flScale = 0.0f;
	pFire->m_flStartScale = 0.0f;
	pFire->m_flScaleShown = HITBOX_FIRE_FIRST_SCALE;
	pFire->StartScaleChange(0.0f, flVolume * HITBOX_FIRE_SCALE_PER_VOLUME, HITBOX_FIRE_GROW_TIME);
	pFire->m_flFlameSpread = HITBOX_FIRE_SPREAD;
	pFire->Start();
	// A fire that gets no slot is released here, since no one else holds it yet. The caller then
	// stores an empty handle, which the loops over the fires skip.
	if (!pFire->AddToClientOnlySlots())
	{
		pFire->Release();
		return nullptr;
	}
	pFire->AddEffects(HITBOX_FIRE_EFFECTS);
	pFire->UpdateVisibility();
	return pFire;
}

// Can be called repeatedly: a fire that is already gone is passed over, and clearing the handles
// leaves a second call nothing to release. A model change, going out and the destructor all rely
// on this.
void C_EntityFlame::ReleaseHitboxFires()
{
	for (CHandle<C_FireSmoke> &hFire : m_hHitboxFires)
	{
		if (C_FireSmoke *pFire = hFire.Get())
			pFire->Release();
		hFire = CHandle<C_FireSmoke>();
	}
}

bool C_EntityFlame::GetHitboxFireScale(int k, float &flScale, float &flStartTime, float &flEndTime) const
{
	// A number out of range and a fire that no longer exists are answered alike, and the outputs
	// are then left untouched.
	const C_FireSmoke *pFire = k >= 0 && k < NUM_HITBOX_FIRES ? m_hHitboxFires[k].Get() : nullptr;
	if (!pFire)
		return false;
	flScale = pFire->m_flScaleTarget;
	flStartTime = pFire->m_flScaleStartTime;
	flEndTime = pFire->m_flScaleEndTime;
	return true;
}

void C_EntityFlame::SetHitboxFireScale(int k, float flScale, float flStartTime, float flEndTime)
{
	C_FireSmoke *pFire = k >= 0 && k < NUM_HITBOX_FIRES ? m_hHitboxFires[k].Get() : nullptr;
	if (!pFire)
		return;
	pFire->m_flScaleTarget = flScale;
	pFire->m_flScaleStartTime = flStartTime;
	pFire->m_flScaleEndTime = flEndTime;
}

void C_EntityFlame::Simulate()
{
	BaseClass::Simulate();
	// Written as a negated test so that a frame time that is not a number stops here too, along
	// with a paused frame.
	if (!(FlameFrameTime() > 0.0f))
		return;
	if (m_bHitboxFires)
	{
		C_BaseEntity *pAttached = m_hEntAttached.Get();
		C_BaseAnimating *pAnimating = pAttached ? pAttached->GetBaseAnimating() : nullptr;
		if (!pAnimating)
			return;
		// Hitbox numbers and offsets mean nothing on another model, so the fires are made anew
		// before they are moved.
		if (pAnimating->GetModel() != m_pHitboxFireModel)
		{
			ReleaseHitboxFires();
			CreateHitboxFires(*pAnimating);
		}
		MoveHitboxFires(*pAnimating);
		return;
	}
	if (m_pEmitter)
		EmitEmbers();
}

void C_EntityFlame::MoveHitboxFires(C_BaseAnimating &attached)
{
	const StudioHitboxSet_t *pSet = FlameHitboxSet(attached);
	const Matrix3x4 *bones[MAX_POSED_BONES] = {};
	if (!pSet || !attached.GetHitboxBoneTransforms(bones))
		return;
	for (int k = 0; k < NUM_HITBOX_FIRES; ++k)
	{
		C_FireSmoke *pFire = m_hHitboxFires[k].Get();
		// The hitbox set can change while the model stays the same, so the stored number is
		// checked against the current set. A fire that fails this or the bone test below stays
		// where it was.
		if (!pFire || m_nHitboxFireHitboxes[k] >= pSet->m_nHitboxes)
			continue;
		const int nBone = pSet->Hitbox(m_nHitboxFireHitboxes[k]).m_nBone;
		if (nBone < 0 || nBone >= MAX_POSED_BONES || !bones[nBone])
			continue;
		Vector position;
		TransformPoint(m_vecHitboxFireOffsets[k], *bones[nBone], position);
		pFire->SetLocalOrigin(position);
	}
}

void C_EntityFlame::EmitEmbers()
{
	const Vector &origin = GetAbsOrigin();
	m_pEmitter->SetSortOrigin(origin);
	Vector direction = origin - m_vecLastOrigin;
	// Leaves the direction at unit length and returns the length it had, so the two together
	// rebuild any point of the path.
	const float flDistance = VectorNormalize(direction);
	const int count = EntityFlameEmberCount(flDistance, m_flSize);
	// Starts at 1, so the last ember lies at the end of the move and none at its start. A move of
	// 30 with 3 embers places them at 10, 20 and 30; once the limit of 8 is reached, longer moves
	// space them wider.
	for (int k = 1; k <= count; ++k)
		AddEmber(m_vecLastOrigin + direction * (flDistance / static_cast<float>(count) * static_cast<float>(k)));
	m_vecLastOrigin = GetDrawOrigin();
}

void C_EntityFlame::AddEmber(const Vector &position)
{
	const PMaterialHandle hMaterial = m_pFlameMaterials[EngineRandomInt(0, NUM_FLAME_MATERIALS - 1)];
	auto *pEmber =
		static_cast<SimpleParticle *>(m_pEmitter->AddParticle(sizeof(SimpleParticle), hMaterial, position));
	if (!pEmber)
		return;
	pEmber->m_flDieTime = EMBER_LIFETIME;
	pEmber->m_flAge = 0.0f;
	pEmber->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	pEmber->m_flRollRate = EngineRandomFloat(-2.0f, 2.0f);
	// Sizes from the network are held within the byte a particle keeps them in.
	const int nSmallest = ParticleByte(m_flSize * 0.25f);
	// Keeps the upper end from falling below the lower one, so the random pick has a proper range.
	// A size of 40 gives a start size of 10 to 20 and an end size of twice that.
	const int nLargest = std::max(nSmallest, static_cast<int>(ParticleByte(m_flSize * 0.5f)));
	pEmber->m_ucStartSize = static_cast<unsigned char>(EngineRandomInt(nSmallest, nLargest));
	pEmber->m_ucEndSize = ParticleByte(pEmber->m_ucStartSize * 2.0f);
	pEmber->m_ucColor[0] = pEmber->m_ucColor[1] = pEmber->m_ucColor[2] = 255;
	pEmber->m_ucStartAlpha = 255;
	pEmber->m_ucEndAlpha = 0;
	pEmber->m_ucFlags = 0;
	Vector velocity(EngineRandomFloat(-1.0f, 1.0f), EngineRandomFloat(-1.0f, 1.0f), EngineRandomFloat(0.5f, 1.0f));
	// Scales the sideways drift to at most 32 either way. The upward speed is then set on its own
	// to 32 to 64, so every ember rises whatever its drift.
	velocity *= static_cast<float>(EngineRandomInt(4, 32));
	velocity.z = static_cast<float>(EngineRandomInt(32, 64));
	pEmber->m_vecVelocity = velocity;
}

// The first think starts the fires fading, and later ones, a tenth of a second apart, wait for one
// to finish. A fire made after a model change is set fading on the next think.
void C_EntityFlame::ClientThink()
{
	for (const CHandle<C_FireSmoke> &hFire : m_hHitboxFires)
	{
		C_FireSmoke *pFire = hFire.Get();
		if (!pFire)
			continue;
		if (!pFire->IsFading())
			pFire->StartFading(HITBOX_FIRE_FADE_TIME);
		else if (pFire->HasFadedOut())
		{
			// The first fire to fade out ends the whole flame. The return matters: GoOut may
			// release this object, and going on would also set a new think over the one it
			// cancelled.
			GoOut();
			return;
		}
	}
	SetNextClientThink(FlameClock() + THINK_INTERVAL);
}

void C_EntityFlame::GoOut()
{
	if (C_BaseEntity *pAttached = m_hEntAttached.Get())
	{
		pAttached->RemoveFlag(FL_BURNING);
		pAttached->StopSound(FLAME_SOUND_BURNING);
		CPASAttenuationFilter filter(pAttached);
		EmitSound(filter, pAttached->entindex(), FLAME_SOUND_STOP);
	}
	// A flame of the server's goes when the server removes it; until then it stays out.
	if (entindex() >= 0)
	{
		ReleaseHitboxFires();
		SetNextClientThink(CLIENT_THINK_REMOVE);
		return;
	}
	Release();
}

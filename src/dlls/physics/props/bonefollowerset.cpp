/*
 * Keeps a list of followers for one animated owner and steers them along its bones. Each bone name
 * is resolved to a physics element, then to that element's solid, and a follower is created where
 * the solid's bone is. Update must then be called repeatedly to give the shadows new targets, and
 * Destroy removes the followers. The names can come from a block in the model's key values, read
 * by ModelBoneFollowerNames.
 */
#include "dlls/physics/props/bonefollowerset.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/props/bonefollower.h"
#include "game_shared/physics/physmodelsolid.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiohitbox.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <strings.h>

namespace
{
// How far ahead the shadow is told to reach its bone.
constexpr float BONEFOLLOWER_SHADOW_LEAD = 0.1f;

// The group of the first hitbox of the owner's current set whose bone belongs
// to the physics element; 0 when none does.
int HitGroupOfElement(CBaseAnimating *pOwner, int element)
{
	const StudioHeader_t *pStudioHdr = pOwner->GetStudioHeader();
	if (!pStudioHdr || pOwner->m_nHitboxSet < 0 || pOwner->m_nHitboxSet >= pStudioHdr->m_nHitboxSets)
		return 0;
	const StudioHitboxSet_t &set = pStudioHdr->HitboxSet(pOwner->m_nHitboxSet);
	for (int i = 0; i < set.m_nHitboxes; ++i)
	{
		if (BoneFollowerPhysicsElement(pOwner, set.Hitbox(i).m_nBone) == element)
			return set.Hitbox(i).m_nGroup;
	}
	return 0;
}

void BoneWorldPlacement(CBaseAnimating *pOwner, int bone, Vector &origin, QAngle &angles)
{
	Matrix3x4 boneToWorld;
	pOwner->GetBoneToWorld(bone, boneToWorld);
	// Column 3 of the matrix is its translation, here the bone's world position.
	GetMatrixColumn(boneToWorld, 3, origin);
	Matrix3x4ToAngles(boneToWorld, angles);
}
} // namespace

int BoneFollowerPhysicsElement(CBaseAnimating *pOwner, int bone)
{
	const StudioHeader_t *pStudioHdr = pOwner->GetStudioHeader();
	if (!pStudioHdr || bone < 0 || bone >= pStudioHdr->m_nBones)
		return -1;
	// The cast keeps the low 16 bits as a signed number, so a stored 0xFFFF comes out as -1, the
	// same answer as for a bone out of range.
	return static_cast<short>(pStudioHdr->Bone(bone).m_nPhysicsBone);
}

bool BoneFollowerSet::Add(CBaseAnimating *pOwner, const char *pszBoneName)
{
	m_hOwner = pOwner;
	++m_iCount;
	// The entry is added before its follower is made and stays if that fails, so indices match the
	// order of the calls: after a failed third Add, GetEntry(2) still returns an entry.
	m_Entries.emplace_back();
	return CreateFollowerForBone(m_Entries.back(), pszBoneName);
}

void BoneFollowerSet::InitFromNames(CBaseAnimating *pOwner, int count, const char *const *ppszBoneNames)
{
	m_hOwner = pOwner;
	m_iCount = count;
	// Expects an empty set: entries already present would have their handles overwritten without
	// their followers being removed. A name that fails still takes up its index.
	m_Entries.resize(count);
	for (int i = 0; i < count; ++i)
		CreateFollowerForBone(m_Entries[i], ppszBoneNames[i]);
}

bool BoneFollowerSet::CreateFollowerForBone(BoneFollowerEntry &entry, const char *pszBoneName)
{
	auto *pOwner = static_cast<CBaseAnimating *>(m_hOwner.Get());
	if (!pOwner || !pszBoneName)
		return false;
	const int bone = pOwner->FindBone(pszBoneName);
	if (bone < 0)
		return false;
	const int element = BoneFollowerPhysicsElement(pOwner, bone);

	physsoliddesc_t solid;
	if (element < 0 || !PhysModelParseSolid(solid, pOwner, pOwner->GetModelIndex(), element))
		return false;

	// A solid can serve several bones, so the one it is named after is followed. If the requested
	// bone 7 belongs to element 2 and that solid is named after bone 5, the entry stores 5.
	entry.boneIndex = pOwner->FindBone(solid.name);
	if (entry.boneIndex < 0)
	{
		Warning("Can't find ragdoll bone %s for model %s\n", solid.name, STRING(pOwner->GetModelName()));
		entry.boneIndex = bone;
	}

	Vector origin;
	QAngle angles;
	BoneWorldPlacement(pOwner, entry.boneIndex, origin, angles);
	CBoneFollower *pFollower = CreateBoneFollower(pOwner, STRING(pOwner->GetModelName()), solid, origin, angles);
	entry.hFollower = pFollower;
	// True means that the bone and its solid were found, not that a follower exists, so callers
	// must still check the handle.
	if (!pFollower)
		return true;
	pFollower->SetTraceInfo(element, HitGroupOfElement(pOwner, element));
	pFollower->SetBlocksLOS(pOwner->BlocksLOS());
	return true;
}

void BoneFollowerSet::Update()
{
	auto *pOwner = static_cast<CBaseAnimating *>(m_hOwner.Get());
	if (!pOwner)
		return;
	for (BoneFollowerEntry &entry : m_Entries)
	{
		CBaseEntity *pFollower = entry.hFollower.Get();
		IPhysicsObject *pPhysics = pFollower ? pFollower->GetPhysicsObject() : nullptr;
		// Entries without a follower, or whose follower has no physics object, are passed over,
		// and the rest still move.
		if (!pPhysics)
			continue;
		Vector origin;
		QAngle angles;
		BoneWorldPlacement(pOwner, entry.boneIndex, origin, angles);
		pPhysics->UpdateShadow(origin, angles, false, BONEFOLLOWER_SHADOW_LEAD);
	}
}

void BoneFollowerSet::Destroy()
{
	for (BoneFollowerEntry &entry : m_Entries)
	{
		if (CBaseEntity *pFollower = entry.hFollower.Get())
			UTIL_Remove(pFollower);
		entry.hFollower = nullptr;
	}
	m_Entries.clear();
	m_Entries.shrink_to_fit();
	// The owner handle is kept. A second call finds no entries and changes nothing.
	m_iCount = 0;
}

BoneFollowerEntry *BoneFollowerSet::GetEntry(int index)
{
	if (index < 0 || index >= static_cast<int>(m_Entries.size()))
		return nullptr;
	// The pointer leads into the vector, so it must not be kept across Add, InitFromNames or
	// Destroy, which may move or free the entries.
	return &m_Entries[index];
}

bool ModelBoneFollowerNames(int modelIndex, std::vector<std::string> &names)
{
	names.clear();
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(modelIndex) : nullptr;
	const char *pszText = pModel ? g_pModelInfo->GetModelKeyValueText(pModel) : nullptr;
	if (!pszText || !*pszText)
		return false;
	auto *pTree = new KeyValues("");
	const bool bParsed = pTree->LoadFromBuffer(g_pModelInfo->GetModelName(pModel), pszText);
	KeyValues *pBlock = bParsed ? pTree : nullptr;
	// Blocks at the top level are searched in order without regard to case, and the first match
	// ends the search.
	while (pBlock && strcasecmp(pBlock->GetName(), "bone_followers") != 0)
		pBlock = pBlock->GetNextKey();
	if (pBlock)
	{
		// The value of each subkey is taken, not its key name: a line "bone" "lid" adds lid. The
		// strings are copied, so they outlive the tree destroyed below.
		for (KeyValues *pBone = pBlock->GetFirstSubKey(); pBone; pBone = pBone->GetNextKey())
			names.emplace_back(pBone->GetString());
	}
	pTree->Destroy();
	// The pointer is only compared with null here, since its tree is gone. A block with no subkeys
	// still gives true, with an empty list.
	return pBlock != nullptr;
}

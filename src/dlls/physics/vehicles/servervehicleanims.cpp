// CBaseServerVehicle's entry and exit animations: reading them from the
// model's key-value text, choosing the entry animation from the "entryboxes"
// hitbox the passenger stands in, and the end of an entry or exit animation.
#include "dlls/physics/vehicles/baseservervehicle.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/animation/activity.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiohitbox.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/text/numberconvert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Turns animation lists in the model's text into a choice of entry sequence and a clean end of the
// seat change. The lists are parsed at first need and stay in m_EntryAnims and m_ExitAnims.
// GetEntryAnimForPoint matches a world point to a hitbox group and through it to an entry
// sequence. HandleEntryExitFinish runs once the animation is over: it takes the driver out at the
// landing point stored when the exit was chosen, then idles the model and clears the drivable's
// animation flags.
extern ConVar g_debug_vehicleexit;

namespace
{
constexpr const char *VEHICLE_ENTRY_HITBOX_SET = "entryboxes";
constexpr const char *VEHICLE_UPSIDEDOWN_PREFIX = "upsidedown";

// A null name becomes an empty one, and a name longer than 127 characters is cut so that the
// terminator fits.
void CopyAnimName(char (&dest)[128], const char *pszName)
{
	std::snprintf(dest, sizeof(dest), "%s", pszName ? pszName : "");
}

// A block of the model's key-value text: the tree's root or one of its peers.
KeyValues *FindVehicleAnimBlock(KeyValues *pTree, const char *pszName)
{
	for (KeyValues *pBlock = pTree; pBlock; pBlock = pBlock->GetNextKey())
	{
		if (!strcasecmp(pBlock->GetName(), pszName))
			return pBlock;
	}
	return nullptr;
}

const StudioHitboxSet_t *FindEntryBoxes(const StudioHeader_t &model)
{
	for (int s = 0; s < model.m_nHitboxSets; ++s)
	{
		const StudioHitboxSet_t &set = model.HitboxSet(s);
		if (!strcasecmp(set.Name(), VEHICLE_ENTRY_HITBOX_SET))
			return &set;
	}
	return nullptr;
}
} // namespace

void CBaseServerVehicle::ParseEntryExitAnims()
{
	if (m_bParsedAnimations)
		return;
	// Set before the lookup, so a model without text is not looked up again on later calls.
	m_bParsedAnimations = true;
	CBaseAnimating *pAnimating = GetAnimatedVehicle();
	const modeldata_t *pModel =
		pAnimating && g_pModelInfo ? g_pModelInfo->GetModel(pAnimating->GetModelIndex()) : nullptr;
	const char *pszText = pModel ? g_pModelInfo->GetModelKeyValueText(pModel) : nullptr;
	ParseEntryExitAnimsFromText(pszText, pModel ? g_pModelInfo->GetModelName(pModel) : "vehicle");
}

void CBaseServerVehicle::ParseEntryExitAnimsFromText(const char *pszText, const char *pszName)
{
	m_bParsedAnimations = true;
	// Text given directly replaces earlier lists, and empty or unparsable text leaves both empty.
	m_EntryAnims.clear();
	m_ExitAnims.clear();
	if (!pszText || !*pszText)
		return;
	auto *pTree = new KeyValues("");
	if (!pTree->LoadFromBuffer(pszName, pszText))
	{
		pTree->Destroy();
		return;
	}
	CBaseAnimating *pAnimating = GetAnimatedVehicle();
	if (KeyValues *pEntry = FindVehicleAnimBlock(pTree, "vehicle_entry"))
	{
		for (KeyValues *pKey = pEntry->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
		{
			VehicleEntryAnim anim;
			CopyAnimName(anim.animName, pKey->GetName());
			// The value is the hitbox group: "2" ties the animation to boxes of group 2, and text
			// that is no number gives group 0.
			anim.hitboxGroup = ClampToInt(std::strtol(pKey->GetString(), nullptr, 10));
			m_EntryAnims.push_back(anim);
		}
	}
	// Ordinary exits go into the list before escape exits, so ChooseExitAnim comes to the escapes
	// last.
	for (const char *pszBlock : {"vehicle_exit", "vehicle_escape_exit"})
	{
		KeyValues *pExit = FindVehicleAnimBlock(pTree, pszBlock);
		for (KeyValues *pKey = pExit ? pExit->GetFirstSubKey() : nullptr; pKey; pKey = pKey->GetNextKey())
		{
			VehicleExitAnim anim;
			CopyAnimName(anim.animName, pKey->GetName());
			anim.escapeExit = !strcmp(pszBlock, "vehicle_escape_exit");
			// Only the prefix counts, and its case matters: "upsidedown_left" gives false, while
			// an empty value gives true.
			anim.upright = strncmp(pKey->GetString(), VEHICLE_UPSIDEDOWN_PREFIX, strlen(VEHICLE_UPSIDEDOWN_PREFIX)) != 0;
			// The attachment that marks where an exit ends bears the same name as its animation.
			anim.attachment = pAnimating ? pAnimating->FindAttachment(anim.animName) : 0;
			m_ExitAnims.push_back(anim);
		}
	}
	pTree->Destroy();
}

// Returns 0 when the model has no entry animations or entry boxes, which lets the passenger in
// from anywhere, but -1 when boxes exist and none with an animation holds the point.
// HandlePassengerEntry refuses entry on -1 unless told otherwise.
int CBaseServerVehicle::GetEntryAnimForPoint(const Vector &point)
{
	ParseEntryExitAnims();
	if (m_EntryAnims.empty())
		return 0;
	CBaseAnimating *pAnimating = GetAnimatedVehicle();
	StudioHeader_t *pModel = pAnimating ? pAnimating->GetStudioHeader() : nullptr;
	const StudioHitboxSet_t *pSet = pModel ? FindEntryBoxes(*pModel) : nullptr;
	if (!pSet || pSet->m_nHitboxes < 1)
		return 0;
	for (int i = 0; i < pSet->m_nHitboxes; ++i)
	{
		const StudioHitbox_t &box = pSet->Hitbox(i);
		Vector boneOrigin;
		QAngle boneAngles;
		pAnimating->GetBonePosition(box.m_nBone, boneOrigin, boneAngles);
		Matrix3x4 boneToWorld;
		AnglesOriginToMatrix3x4(boneAngles, boneOrigin, boneToWorld);
		Vector local;
		// Box bounds are relative to their bone, so the point is moved into bone space; the test
		// then holds however the vehicle is turned.
		InverseTransformPoint(point, boneToWorld, local);
		// A point on a face counts as inside: with x bounds of -10 and 10, a local x of 10 passes.
		if (local.x < box.m_vecMin.x || local.y < box.m_vecMin.y || local.z < box.m_vecMin.z ||
			local.x > box.m_vecMax.x || local.y > box.m_vecMax.y || local.z > box.m_vecMax.z)
			continue;
		// A box whose group has no animation does not end the search; the next box may also hold
		// the point.
		for (const VehicleEntryAnim &anim : m_EntryAnims)
		{
			if (anim.hitboxGroup == box.m_nGroup)
				return pAnimating->FindSequence(anim.animName);
		}
	}
	return -1;
}

void CBaseServerVehicle::HandleEntryExitFinish(bool bExitAnimOn, bool bResetAnim)
{
	// The index of the current exit is saved but the lists are not, so after a load they must be
	// read again before the index is used.
	ParseEntryExitAnims();
	CBaseAnimating *pAnimating = GetAnimatedVehicle();
	if (!pAnimating)
		return;
	CBasePlayer *pPlayer = GetPassenger(VEHICLE_ROLE_DRIVER);
	if (bExitAnimOn && pPlayer)
	{
		Vector origin;
		QAngle angles;
		if (m_iCurrentExitAnim >= 0 && m_iCurrentExitAnim < static_cast<int>(m_ExitAnims.size()))
		{
			pAnimating->GetAttachmentByName(m_ExitAnims[static_cast<size_t>(m_iCurrentExitAnim)].animName, origin,
											angles);
			// Only the angles come from the attachment. The position is the landing point that
			// ChooseExitAnim found free.
			origin = m_vecCurrentExitEndPoint;
		}
		else
		{
			pAnimating->GetAttachmentByName("vehicle_driver_eyes", origin, angles);
		}
		if (g_debug_vehicleexit.GetInt())
			DebugDrawBox(origin, Vector(-2, -2, -2), Vector(2, 2, 2), 255, 0, 0, 64, 10.0f);
		pPlayer->LeaveVehicle(origin, angles);
	}
	if (bResetAnim)
	{
		const int idle = pAnimating->SelectSequenceForActivity(ACT_IDLE);
		// A model without an idle sequence keeps the finished one.
		if (idle >= 0)
		{
			pAnimating->SetCycle(0.0f);
			pAnimating->ResetSequence(idle);
		}
	}
	if (m_pDrivable)
	{
		// Both flags are cleared, whichever animation has ended.
		m_pDrivable->SetVehicleEntryAnim(false);
		m_pDrivable->SetVehicleExitAnim(false, Vector(0.0f, 0.0f, 0.0f));
	}
}

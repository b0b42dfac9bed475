// The animated entity's description, construction, model and save fix-up.
#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/animation/iksaverestoreops.h"
#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "game_shared/studio/studiobonecache.h"
#include "game_shared/studio/studioik.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"

#include <cstdio>

// m_nBody is listed twice so that both the map key "body" and the input "SetBodyGroup" reach the
// same field. The step-height floor estimate is not listed, which is why OnRestore sets it again.
DATADESC_BEGIN(CBaseAnimating)
	DATADESC_MEMBER(m_flGroundSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_flLastEventCheck, FIELD_TIME),
	DATADESC_MEMBER(m_bSequenceFinished, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bSequenceLoops, FIELD_BOOLEAN),
	DATADESC_INPUT_MEMBER(m_nSkin, FIELD_INTEGER, "skin"),
	DATADESC_KEY(m_nBody, FIELD_INTEGER, "body"),
	DATADESC_INPUT_MEMBER(m_nBody, FIELD_INTEGER, "SetBodyGroup"),
	DATADESC_KEY(m_nHitboxSet, FIELD_INTEGER, "hitboxset"),
	DATADESC_KEY(m_nSequence, FIELD_INTEGER, "sequence"),
	DATADESC_ARRAY(m_flPoseParameter, FIELD_FLOAT, MAXSTUDIOPOSEPARAM),
	DATADESC_ARRAY(m_flEncodedController, FIELD_FLOAT, MAXSTUDIOBONECTRLS),
	DATADESC_KEY(m_flPlaybackRate, FIELD_FLOAT, "playbackrate"),
	DATADESC_KEY(m_flCycle, FIELD_FLOAT, "cycle"),
	DATADESC_CUSTOM(m_pIk, GetIKSaveRestoreOps()),
	DATADESC_MEMBER(m_iIKCounter, FIELD_INTEGER),
	DATADESC_MEMBER(m_bClientSideAnimation, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bClientSideFrameReset, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_nNewSequenceParity, FIELD_INTEGER),
	DATADESC_MEMBER(m_nResetEventsParity, FIELD_INTEGER),
	DATADESC_MEMBER(m_nMuzzleFlashParity, FIELD_CHARACTER),
	DATADESC_KEY(m_iszLightingOrigin, FIELD_STRING, "LightingOriginHack"),
	DATADESC_MEMBER(m_hLightingOrigin, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flModelWidthScale, FIELD_FLOAT),
	DATADESC_MEMBER(m_flDissolveStartTime, FIELD_TIME),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Ignite", InputIgnite),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetLightingOriginHack", InputSetLightingOriginHack),
	DATADESC_OUTPUT(m_OnIgnite, "OnIgnite"),
DATADESC_END(CBaseAnimating)

// The server never predicts: one empty entry.
PREDDESC_BEGIN(CBaseAnimating)
PREDDESC_END(CBaseAnimating)

CBaseAnimating::CBaseAnimating()
{
	// Both times start equal, so the first interval measured between them is zero.
	m_flAnimTime = CurrentTime();
	m_flPrevAnimTime = m_flAnimTime;
	// The absolute origin has to be computed before its height is taken as the first floor
	// estimate.
	CalcAbsolutePosition();
	m_flEstIkFloor = GetAbsOrigin().z;
}

CBaseAnimating::~CBaseAnimating()
{
	FreeBoneCache();
	// Null if EnsureIK never created a state, which delete accepts.
	delete m_pIk;
}

// Null means no model interface, no model, or a model of another kind; the kind is checked before
// a studio header is asked for. The header is looked up afresh on each call, so it follows a
// change of model index.
StudioHeader_t *CBaseAnimating::GetStudioHeader() const
{
	if (!g_pModelInfo)
		return nullptr;
	const modeldata_t *pModel = g_pModelInfo->GetModel(GetModelIndex());
	if (!pModel || g_pModelInfo->GetModelType(pModel) != MODELKIND_STUDIO)
		return nullptr;
	return g_pModelInfo->GetStudioModelHeader(pModel);
}

// The check of the model's kind only prints a message; the model is set whatever it finds.
void CBaseAnimating::SetModel(const char *pszModelName)
{
	if (pszModelName && pszModelName[0] && g_pModelInfo)
	{
		const int index = g_pModelInfo->GetModelIndex(pszModelName);
		const modeldata_t *pModel = index >= 0 ? g_pModelInfo->GetModel(index) : nullptr;
		// A name that resolves to no model counts as a studio model here, so it draws no message
		// about its type.
		const int type = pModel ? g_pModelInfo->GetModelType(pModel) : MODELKIND_STUDIO;
		if (type != MODELKIND_STUDIO)
			Msg("Setting CBaseAnimating to non-studio model %s  (type:%i)\n", pszModelName, type);
	}
	// The cached bones belong to the old model and go before the switch. The bone controllers are
	// reset after it, when the new model is in place.
	FreeBoneCache();
	UTIL_SetModel(this, pszModelName);
	NetworkStateChanged();
	ResetBoneControllers();
}

void CBaseAnimating::Activate()
{
	BaseClass::Activate();
	// An unset name is passed on as null rather than as a string.
	SetLightingOriginByName(m_iszLightingOrigin == STRING_NONE ? nullptr : STRING(m_iszLightingOrigin));
}

void CBaseAnimating::OnRestore()
{
	BaseClass::OnRestore();
	// The model may hold fewer sequences than when the game was saved: a saved 12 on a model with
	// 10 becomes 0. The value -1 is kept, and without a model the index cannot be judged and
	// stays.
	if (m_nSequence != -1 && GetStudioHeader() && !IsValidSequence(m_nSequence))
		m_nSequence = 0;
	m_flEstIkFloor = GetLocalOrigin().z;
}

// Takes over the model, then the cycle, sequence, animation time, body and skin. Pose parameters
// and playback rate are not copied, so a caller that needs the exact pose must set them too.
void CBaseAnimating::CopyAnimationFrom(CBaseAnimating *pOther)
{
	if (!pOther)
		return;
	SetNetworked(m_ModelName, pOther->GetModelName());
	UpdateTransmitState();
	SetModelIndex(pOther->GetModelIndex());
	SetCycle(pOther->GetCycle());
	// The added effect keeps clients from interpolating between the entity's former state and the
	// copied one.
	SetEffects(pOther->GetEffects() | EF_NO_INTERPOLATION);
	SetSequence(pOther->GetSequence());
	SetNetworked(m_flAnimTime, pOther->m_flAnimTime);
	SetBody(pOther->m_nBody);
	SetSkin(pOther->m_nSkin);
}

int CBaseAnimating::DrawDebugTextOverlays()
{
	// The base class returns the next free line. Each text printed here takes one, and the updated
	// number goes back so that a derived class can continue below.
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	char text[1024];
	std::snprintf(text, sizeof(text), "Sequence: (%3d) %s", m_nSequence, SequenceName(m_nSequence));
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	const char *pszActivity = GetSequenceActivityName(m_nSequence);
	// A sequence without an activity name uses up no line, so the cycle moves up.
	if (pszActivity && pszActivity[0])
	{
		std::snprintf(text, sizeof(text), "Activity %s", pszActivity);
		DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	}
	std::snprintf(text, sizeof(text), "Cycle: %.5f", m_flCycle);
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	return line;
}

void CBaseAnimating::SetRagdollForce(int bone, const Vector &force)
{
	SetNetworked(m_nForceBone, bone);
	SetNetworked(m_vecForce, force);
}

CBoneCache *CBaseAnimating::FindBoneCache() const
{
	// The entity holds a handle, not a pointer, and 0 means no cache is held.
	return m_hBoneCache ? BoneCache_Find(m_hBoneCache) : nullptr;
}

void CBaseAnimating::FreeBoneCache()
{
	if (m_hBoneCache)
		BoneCache_Free(m_hBoneCache);
	// Clearing the handle makes a second call harmless, as when SetModel has freed the cache and
	// the destructor runs later.
	m_hBoneCache = 0;
}

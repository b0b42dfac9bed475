/*
 * Runs a scene on behalf of one owner and removes the entity as soon as there is nothing left to
 * play. UpdatePlayback drives the clock and decides on removal, while the overridden move and face
 * calls pass through AllowsActorMovement before they reach the base class. Name lookups try the
 * living owner first. The owner handle and m_bHadOwner work together: the handle alone cannot tell
 * a lost owner from a scene that never had one.
 */
#include "dlls/animation/scenes/instancedsceneentity.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/scenes/sceneprint.h"
#include "dlls/entities/animation/baseflex.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "qstdlib/strtools.h"

ENTITY_FACTORY(instanced_scripted_scene, CInstancedSceneEntity);

DATADESC_BEGIN(CInstancedSceneEntity)
	DATADESC_MEMBER(m_hOwner, FIELD_EHANDLE),
	DATADESC_MEMBER(m_bHadOwner, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_flPostSpeakDelay, FIELD_FLOAT),
	DATADESC_ARRAY(m_szInstanceFilename, FIELD_CHARACTER, INSTANCED_SCENE_NAME_BYTES),
	DATADESC_MEMBER(m_bIsBackground, FIELD_BOOLEAN),
DATADESC_END(CInstancedSceneEntity)

CInstancedSceneEntity::CInstancedSceneEntity()
{
	m_hOwner = nullptr;
}

void CInstancedSceneEntity::SetInstanceFilename(const char *pszName)
{
	Q_strncpy(m_szInstanceFilename, pszName ? pszName : "", sizeof(m_szInstanceFilename));
	// Pooled from the copied name, so both hold the same text even when a long name was cut to 127
	// characters. A null or empty name leaves no scene file.
	m_iszSceneFile = m_szInstanceFilename[0] ? AllocPooledString(m_szInstanceFilename) : STRING_NONE;
}

void CInstancedSceneEntity::OnRestore()
{
	// The owner did not come back with the save, so the scene is removed and the rest of the
	// restore is skipped.
	if (m_bHadOwner && !m_hOwner.Get())
	{
		UTIL_Remove(this);
		return;
	}
	RefuseRestoredNaN(m_flPostSpeakDelay, "post-speak delay");
	if (m_pScene)
		m_pScene->SetBackground(m_bIsBackground);
	BaseClass::OnRestore();
}

// Reaching the end of this method means removal. A paused or unfinished scene returns early; a
// finished one goes through FinishPlayback first, and one that is not playing or has lost its
// owner is removed directly.
void CInstancedSceneEntity::UpdatePlayback(float frameTime)
{
	PollInterruptEnd();
	if (m_pScene && m_bIsPlayingBack && OwnerStillValid())
	{
		if (m_bPaused)
		{
			UpdatePausedPlayback();
			return;
		}
		m_pScene->SetSpeechLatency(SpeechLatency());
		AdvanceSceneClock();
		m_flCurrentTime += frameTime;
		// The scene is tested again after the clock step. If it is gone, the entity stays for now
		// and the outer test removes it on the next update.
		if (!m_pScene || !m_pScene->IsFinished())
			return;
		FinishPlayback(false, false);
	}
	UTIL_Remove(this);
}

// True for an NPC already in the generic scene schedule, or in one that COND_IDLE_INTERRUPT may
// interrupt; other actors are refused.
bool CInstancedSceneEntity::AllowsActorMovement(CBaseFlex *pActor) const
{
	CAI_BaseNPC *pNPC = ToAINPC(pActor);
	if (!pNPC)
		return false;
	if (pNPC->IsCurSchedule(SCHED_SCENE_GENERIC))
		return true;
	return pNPC->ConditionInterruptsCurSchedule(COND_IDLE_INTERRUPT);
}

void CInstancedSceneEntity::BeginMoveTo(CBaseFlex *pActor, CBaseEntity *pTarget, ChoreoScene *pScene,
										CChoreoEvent *pEvent)
{
	// A refused move is dropped, not postponed. The message is printed for NPCs only.
	if (AllowsActorMovement(pActor))
		BaseClass::BeginMoveTo(pActor, pTarget, pScene, pEvent);
	else if (pActor && pActor->IsNPC())
		ScenePrint("%s : event suppressed\n", SceneFileName());
}

void CInstancedSceneEntity::EndMoveTo(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	// The check is made afresh here, so it follows the NPC's schedule at this moment and not the
	// one at the start of the move.
	if (AllowsActorMovement(pActor))
		BaseClass::EndMoveTo(pActor, pScene, pEvent);
	else if (pActor && pActor->IsNPC())
		ScenePrint("%s : event suppressed\n", SceneFileName());
}

void CInstancedSceneEntity::BeginFace(CBaseFlex *pActor, CBaseEntity *pTarget, ChoreoScene *pScene,
									  CChoreoEvent *pEvent)
{
	if (AllowsActorMovement(pActor))
		BaseClass::BeginFace(pActor, pTarget, pScene, pEvent);
	else if (pActor && pActor->IsNPC())
		ScenePrint("%s : event suppressed\n", SceneFileName());
}

void CInstancedSceneEntity::EndFace(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	if (AllowsActorMovement(pActor))
		BaseClass::EndFace(pActor, pScene, pEvent);
	else if (pActor && pActor->IsNPC())
		ScenePrint("%s : event suppressed\n", SceneFileName());
}

// While the owner lives, every actor name resolves to it, whatever the scene file calls the actor.
// The name matters only once the owner is dead, gone or no NPC.
CBaseFlex *CInstancedSceneEntity::FindFlexActor(const char *pszName)
{
	CAI_BaseNPC *pOwner = ToAINPC(m_hOwner.Get());
	if (pOwner && pOwner->m_lifeState == 0)
		return pOwner;
	return BaseClass::FindFlexActor(pszName);
}

CBaseEntity *CInstancedSceneEntity::FindTargetEntityViaOwner(const char *pszName)
{
	CAI_BaseNPC *pOwner = ToAINPC(m_hOwner.Get());
	if (pOwner && pOwner->m_lifeState == 0)
	{
		// The owner's own lookup goes first, so names can be resolved from its point of view; the
		// general search follows when it finds nothing.
		if (CBaseEntity *pFound = pOwner->FindNamedEntity(pszName))
			return pFound;
	}
	return FindTargetEntity(pszName, nullptr, false);
}

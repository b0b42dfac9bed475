// CInstancedSceneEntity ("instanced_scripted_scene"): a one-shot scene created
// on the fly for an NPC (a response, an idle expression or a single generated
// line) and bound to that owner. It removes itself when its run ends, when it
// is cancelled, or when its owner goes. Section pauses are ignored; moves and
// turns reach only NPCs free to play a scene.
#pragma once

#include "dlls/animation/scenes/sceneentity.h"

constexpr int INSTANCED_SCENE_NAME_BYTES = 128;

class CInstancedSceneEntity : public CSceneEntity
{
public:
	CLASS_ALIASES(CInstancedSceneEntity, CSceneEntity);
	DATADESC_DECLARE();

	CInstancedSceneEntity();

	void OnRestore() override;
	void UpdatePlayback(float frameTime) override;
	void BeginMoveTo(CBaseFlex *pActor, CBaseEntity *pTarget, ChoreoScene *pScene, CChoreoEvent *pEvent) override;
	void EndMoveTo(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent) override;
	void BeginFace(CBaseFlex *pActor, CBaseEntity *pTarget, ChoreoScene *pScene, CChoreoEvent *pEvent) override;
	void EndFace(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent) override;
	void BeginSequence(CBaseFlex *, ChoreoScene *, CChoreoEvent *) override {}
	void EndSequence(CBaseFlex *, ChoreoScene *, CChoreoEvent *) override {}
	void PauseAtSection(ChoreoScene *, const char *) override {}
	float GetPostSpeakDelay() override { return m_flPostSpeakDelay; }
	CBaseFlex *FindFlexActor(const char *pszName) override;

	virtual CBaseEntity *FindTargetEntityViaOwner(const char *pszName);
	virtual void SetPostSpeakDelay(float seconds) { m_flPostSpeakDelay = seconds; }

	// Names the scene file (or the generated line's stand-in name).
	void SetInstanceFilename(const char *pszName);

	EHANDLE m_hOwner;
	bool m_bHadOwner = false;
	float m_flPostSpeakDelay = 0.0f;
	char m_szInstanceFilename[INSTANCED_SCENE_NAME_BYTES] = {};
	bool m_bIsBackground = false;

private:
	// An NPC actor free to be moved or turned by the scene.
	bool AllowsActorMovement(CBaseFlex *pActor) const;
	// Whether the owner is still there, or the scene never had one.
	bool OwnerStillValid() const { return !m_bHadOwner || m_hOwner.Get(); }
};

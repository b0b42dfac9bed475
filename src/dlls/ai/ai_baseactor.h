// CAI_BaseActor: an NPC with a face that scenes play on. Each think it
// carries out its scene events once, and its eyes follow the entity it was
// last asked to look at, while that lasts; it speaks through its expresser.
#pragma once

#include "dlls/ai/ai_basenpc.h"

class CAI_BaseActor : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CAI_BaseActor, CAI_BaseNPC);
	DATADESC_DECLARE();

	CAI_BaseActor();
	~CAI_BaseActor() override;

	CAI_Expresser *GetExpresser() override { return m_pExpresser.get(); }
	void NoteSpeaking(float duration, float delay);
	void AddLookTargetEntity(CBaseEntity *pTarget, float importance, float duration, float ramp = 0.0f) override;
	CBaseEntity *GetLookTarget() const;
	// Generic events are the actor's own; every other type is the flex entity's.
	bool StartSceneEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent, ChoreoActor *pActor,
						 CBaseEntity *pTarget) override;
	bool ProcessSceneEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent) override;

protected:
	// The head update: scene events, then the eyes on the look target.
	void RunSceneThink() override;

private:
	std::unique_ptr<CAI_Expresser> m_pExpresser;
	EHANDLE m_hLookTarget;
	float m_flLookEndTime = 0.0f;
};

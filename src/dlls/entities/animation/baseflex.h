// CBaseFlex: an animated entity with a face. Over its overlay layers it keeps
// the weights of its model's facial flex controllers (normalised to 0..1,
// given and answered in each controller's own units), the point its eyes look
// at and a blink signal, all sent to the client, which drives the model's flex
// rules with them. Expression files add named settings to the weights; each
// file's own controller numbering is mapped to the model's once per actor.
#pragma once

#include "dlls/entities/animation/baseanimatingoverlay.h"
#include "dlls/animation/flex/actorsceneeventlist.h"
#include "dlls/entities/animation/flexcontrollermap.h"

#include <map>
#include <vector>

class CAI_BaseNPC;

// The most flex controllers of a model that have a weight.
constexpr int MAX_FLEX_CONTROLLERS = 64;

class CBaseFlex : public CBaseAnimatingOverlay
{
public:
	CLASS_ALIASES(CBaseFlex, CBaseAnimatingOverlay);
	DATADESC_DECLARE();
	PREDDESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	CBaseFlex();
	~CBaseFlex() override;

	// The animated entity's model change, then every weight at the
	// normalised position of the controller value 0.
	void SetModel(const char *pszModelName) override;

	// Flex controllers: those of the model, at most MAX_FLEX_CONTROLLERS.
	int FlexControllerCount() { return UsableFlexControllerCount(); }
	const char *FlexControllerName(int index) { return GetFlexControllerName(index); }
	const char *FlexControllerType(int index) { return GetFlexControllerType(index); }
	// The first controller of the name regardless of case; 0 when none has it.
	int FindFlexController(const char *pszName);
	int FlexControllerByName(const char *pszName) { return FindFlexController(pszName); }
	// The same search; -1 when none has the name.
	int LookupFlexController(const char *pszName);
	// A value in the controller's own units, stored normalised to its range
	// (clamped to 0..1; unchanged when its minimum equals its maximum).
	// Ignored for an index outside the controllers or without a model.
	void SetFlexWeight(int index, float value);
	void SetFlexWeightValue(int index, float value) { SetFlexWeight(index, value); }
	// The stored weight in the controller's own units; 0 outside the controllers.
	float GetFlexWeight(int index);
	float FlexWeight(int index) { return GetFlexWeight(index); }

	// Assigns the look target when any component differs.
	virtual void SetViewTarget(const Vector &viewTarget);
	const Vector &GetViewTarget() const { return m_viewtarget; }

	// Scene events on the actor (src/dlls/animation/flex/). The scene entity
	// adds an event when it starts and removes it when it ends; the actor's
	// think processes every running event once.
	virtual bool StartSceneEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent,
								 ChoreoActor *pActor, CBaseEntity *pTarget);
	virtual void ProcessSceneEvents();
	virtual bool ProcessSceneEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent);
	// False keeps the record.
	virtual bool StopSceneEvent(ActorSceneEvent *pInfo, bool bFastKill, bool bCanceled);
	virtual bool IsSceneEventComplete(ActorSceneEvent *pInfo, float currentTime, ChoreoScene *pScene,
									  CChoreoEvent *pEvent);

	void AddSceneEvent(ChoreoScene *pScene, CChoreoEvent *pEvent, CBaseEntity *pTarget = nullptr);
	void RemoveSceneEvent(ChoreoScene *pScene, CChoreoEvent *pEvent, bool bFastKill);
	// Without a scene the list is emptied and nothing is stopped.
	void RemoveAllSceneEvents(ChoreoScene *pScene, bool bCanceled);
	// Whether the actor is done with the event; true when it does not run it.
	bool CheckSceneEvent(float currentTime, ChoreoScene *pScene, CChoreoEvent *pEvent);
	void AddActiveScene(ChoreoScene *pScene);
	void RemoveActiveScene(ChoreoScene *pScene);
	// The channel count of the active scenes started before this one.
	int GetScenePriorityOffset(ChoreoScene *pScene) const;
	void SetAllowResponsesEndTime(float endTime) { m_flAllowResponsesEndTime = endTime; }
	bool AllowsResponsesFor(float duration) const;

	// Per-type handling of scene events.
	bool ProcessExpressionEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent);
	bool ProcessFlexAnimationEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent);
	void ApplyFlexAnimation(ActorSceneEvent *pInfo);
	// Whether a foreground flex animation ran lately and this background one yields to it.
	bool IsFlexAnimationSuppressed(const ActorSceneEvent *pInfo);
	bool ProcessLookAtEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent);
	bool StartGestureEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent, ChoreoActor *pActor);
	bool StartSequenceEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent, ChoreoActor *pActor);
	bool CreateGestureLayer(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent, ChoreoActor *pActor);
	bool CreateSequenceLayer(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent, ChoreoActor *pActor);
	bool ProcessGestureEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent);
	bool ProcessSequenceEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent);
	// Hands an NPC actor to the generic scene schedule; false when it refuses.
	bool EnterSceneSchedule(bool bRestart = false);
	bool StartMoveToEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent, ChoreoActor *pActor,
						  CBaseEntity *pTarget);
	bool ProcessMoveToEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent);
	bool IsMoveToEventComplete(ActorSceneEvent *pInfo, float currentTime, CChoreoEvent *pEvent);
	// The movement activity a move-to event names for the NPC.
	int GetMoveToActivity(CChoreoEvent *pEvent, CAI_BaseNPC *pNPC);
	bool StartFaceEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent, ChoreoActor *pActor,
						CBaseEntity *pTarget);
	bool ProcessFaceEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent);
	// Whether the actor moves: an NPC while its navigator has a route, any other
	// actor while it has a velocity.
	bool IsActorMoving();

	// Expression files: the loaded image of the name (built with this actor's
	// controller map), null when missing or refused.
	void *FindSceneFile(const char *pszName);
	// Builds this actor's controller map for the file once.
	void EnsureControllerMap(void *pFile);
	// The model controller of a local controller of the file.
	int FlexControllerLocalToGlobal(void *pFile, int local);
	// Adds the named setting's weights, scaled, to the controller values; a
	// new expression picks a group's entry afresh. A setting of the same name
	// in the override file takes the place of the resolved one.
	void AddFlexSetting(const char *pszName, float scale, void *pFile, void *pOverrideFile, bool bNewExpression);

	float m_flexWeight[MAX_FLEX_CONTROLLERS]{};
	Vector m_viewtarget{0.0f, 0.0f, 0.0f};
	// Every change of the value is one blink on the client.
	int m_blinktoggle = 0;
	// The scene events running on the actor, oldest first, found by scene and
	// event; not saved.
	CActorSceneEventList m_ActiveEvents;
	// One map per expression file this actor used, by the file's image.
	std::map<const void *, FlexControllerMap> m_ControllerMaps;
	// Saved times of the scene events played on the actor.
	float m_flAllowResponsesEndTime = 0.0f;
	// The scenes played on the actor, in start order; not saved.
	std::vector<ChoreoScene *> m_ActiveChoreoScenes;
	// The scene layers' priorities are recomputed on the next think.
	bool m_bLayerPrioritiesDirty = true;
	float m_flLastFlexAnimationTime = 0.0f;

private:
	// The model's controller count cut to MAX_FLEX_CONTROLLERS; 0 without a model.
	int UsableFlexControllerCount();
	// The controller's minimum and maximum; false outside the usable controllers.
	bool FlexControllerRange(int index, float &minimum, float &maximum);
};

// EnsureControllerMap on the actor; nothing without one.
void EnsureControllerMap(CBaseFlex *pActor, void *pFile);

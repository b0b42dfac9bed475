// ActorSceneEvent: one event of a choreographed scene running on an actor,
// kept by value in the actor's list from the moment it accepts the event
// until the event is stopped. Besides the event and its scene it holds what
// the per-type handling needs from think to think: the overlay layer of a
// gesture or sequence, the target of a look, move or turn, and the blend
// weight of flex animations, postures and sequences.
#pragma once

#include "game_shared/entitylist/ehandle.h"

class CBaseFlex;
class CChoreoEvent;
class ChoreoActor;
class ChoreoScene;

// The layer of a gesture or sequence that the next think creates.
constexpr int SCENE_LAYER_PENDING = -2;
// A gesture or sequence without a layer.
constexpr int SCENE_LAYER_NONE = -1;

struct ActorSceneEvent
{
	CChoreoEvent *m_pEvent = nullptr;
	ChoreoScene *m_pScene = nullptr;
	// The scene's actor; set by gesture and sequence starts.
	ChoreoActor *m_pActor = nullptr;
	// Set after the first think whose processing succeeded.
	bool m_bStarted = false;
	// Overlay layer: SCENE_LAYER_PENDING, SCENE_LAYER_NONE or the layer's index.
	int m_iLayer = 0;
	// The event's channel index within its actor: the layer's rank inside the scene.
	int m_iPriority = 0;
	int m_nSequence = 0;
	bool m_bIsPosture = false;
	// Blend weight, 0..1.
	float m_flWeight = 0.0f;
	EHANDLE m_hTarget;
	// Move-to: a move was ordered; face: the actor moved at the last think.
	bool m_bIsMoving = false;
	bool m_bHasArrived = false;
	// Face: the actor's yaw when the current turn began, in degrees.
	float m_flInitialYaw = 0.0f;
	// Kept for the AI actors' own facing and generic events.
	int m_nFacingKind = 0;
	float m_flFacingValue = 0.0f;
	int m_nGenericKind = 0;
	float m_flNextTime = 0.0f;

	// Weight 0 when the actor suppresses this flex animation, else 1; answers
	// whether it is suppressed.
	bool InitWeight(CBaseFlex *pActor);
	// One think's step of the flex animation weight: down 0.2 while
	// suppressed, up 0.1 otherwise, within 0..1. Answers the new weight.
	float UpdateWeight(CBaseFlex *pActor);
};

// CTankTrainAI ("tanktrain_ai"): drives one track train (its "target") toward
// a target entity given by "TargetEntity": twice a second it picks the way
// along the track that reaches the node nearest the target sooner, runs the
// train's tread and engine loops, and removes the train's wreck and itself
// once the train is dead or gone.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CFuncTrackTrain;
class CPathTrack;
class CSoundPatch;
struct inputparams_t;

class CTankTrainAI : public CPointEntity
{
public:
	CLASS_ALIASES(CTankTrainAI, CPointEntity);
	DATADESC_DECLARE();

	void Precache() override;
	void Spawn() override;
	void Activate() override;
	void UpdateOnRemove() override;

	void Think() override;
	void InputTargetEntity(inputparams_t &params);

	// 1 to go forward along the track, -1 backward, 0 when the node nearest the
	// target is the train's own node or within reach of the train's origin.
	static int DirectionToTarget(CPathTrack *pNode, const Vector &trainOrigin, const Vector &targetOrigin);

	void StartEngineSounds();
	void StopEngineSounds();

	CFuncTrackTrain *GetTrain() const;

	EHANDLE m_hTrain;
	EHANDLE m_hTargetEntity;
	int m_soundPlaying = 0;
	CSoundPatch *m_soundTreads = nullptr;
	CSoundPatch *m_soundEngine = nullptr;
	string_t m_startSoundName;
	string_t m_engineSoundName;
	string_t m_movementSoundName;
	string_t m_targetEntityName;

private:
	void CreateSoundPatches(CFuncTrackTrain *pTrain);
	// The train's wreck with everything on it, then the AI itself.
	void RemoveWithTrain();
	// The way toward the target along the train's track; 0 without a target.
	int TargetDirection(CFuncTrackTrain *pTrain) const;
};

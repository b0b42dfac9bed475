// Whether an entity lies in the part of the level that travels through a
// landmark: the "trigger_transition" volumes named like the landmark.
#pragma once

class CBaseEntity;

enum TransitionVolumeResult_t
{
	TRANSITION_OUTSIDE = 0,	  // outside every volume of the landmark
	TRANSITION_NO_VOLUME = 1, // the level has no volume for the landmark
	TRANSITION_INSIDE = 2,	  // inside a volume, or always counted inside
};

TransitionVolumeResult_t TestTransitionVolume(CBaseEntity *pEntity, const char *pszLandmarkName);
// The accurate test of an entity (its root parent) against one volume.
bool IsEntityInTransitionVolume(CBaseEntity *pVolume, CBaseEntity *pEntity);

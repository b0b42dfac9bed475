// C_FuncTrackTrain: the client's mirror of a track train (network class
// "CFuncTrackTrain"). Its sounds are heard from the point of its long axis
// nearest the listener, so a long train sounds along its whole length.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_FuncTrackTrain : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_FuncTrackTrain, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_FuncTrackTrain"; }
	// On creation, the long axis and the sound's radius from the collision box.
	void OnDataChanged(DataUpdateType_t updateType) override;
	bool GetSoundSpatialization(SpatializationInfo_t &info) override;

	// 0, 1 or 2 for x, y or z of the box.
	int m_iLongestAxis = 0;
	// Half the diagonal across the two shorter sides.
	float m_flSoundRadius = 0.0f;
	float m_flAxisLength = 0.0f;
};

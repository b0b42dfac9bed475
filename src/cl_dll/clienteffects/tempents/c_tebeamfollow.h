// The receiver of a beam that follows an entity: a trail fading behind it,
// asked of the beam manager on arrival. The local form makes the same beam.
#pragma once

#include "cl_dll/clienteffects/tempents/c_tebeams.h"

class C_RecipientFilter;

class C_TEBeamFollow final : public C_TEBaseBeam
{
public:
	const char *GetClientClassName() override { return "C_TEBeamFollow"; }
	ClientClassRegistration *GetClientClass() override;
	// Hands the trail to the manager; the beam is not kept.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	int m_iEntIndex = 0;
};

// The local form; the filter and the delay are not used.
void TE_BeamFollow(C_RecipientFilter &filter, float delay, int entity, int modelIndex, int haloIndex, float life,
				   float width, float endWidth, float fadeLength, float r, float g, float b, float a);
C_TEBeamFollow &TEBeamFollowReceiver();

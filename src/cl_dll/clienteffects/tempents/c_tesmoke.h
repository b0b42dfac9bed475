// The receiver of a smoke puff: the server sends the scale as a tenth, so the
// puff is played at ten times the received scale, with the frame rate as a float.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "ostrum1/mathlib/vector.h"

class C_TESmoke final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TESmoke"; }
	ClientClassRegistration *GetClientClass() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	float m_fScale = 0.0f;
	int m_nFrameRate = 0;
};

void PlaySmoke(const Vector &position, int modelIndex, float scale, int frameRate);
C_TESmoke &TESmokeReceiver();

// The receiver of a muzzle flash: origin, angles, scale (1.0 until a message
// says otherwise) and type, handed to the client effects object, which knows
// types 1, 2 and 4.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "ostrum1/mathlib/vector.h"

class C_TEMuzzleFlash final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEMuzzleFlash"; }
	ClientClassRegistration *GetClientClass() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_vecAngles{0.0f, 0.0f, 0.0f};
	float m_flScale = 1.0f;
	int m_nType = 0;
};

void PlayMuzzleFlash(const Vector &origin, const QAngle &angles, float scale, int type);
C_TEMuzzleFlash &TEMuzzleFlashReceiver();

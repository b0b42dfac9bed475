// C_TEShatterSurface: the receiver of a pane (glass or tile) breaking. Its
// arrival covers the pane's rectangle with square shards of a 3-D emitter, lit
// by the light at the pane and thrown by the blow, harder near the point it
// struck, and sets up their collision so that they bounce and settle.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "ostrum1/mathlib/vector.h"

class C_TEShatterSurface final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEShatterSurface"; }
	ClientClassRegistration *GetClientClass() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	// The pane's corner.
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_vecAngles{0.0f, 0.0f, 0.0f};
	Vector m_vecForce{0.0f, 0.0f, 0.0f};
	// Where the blow struck.
	Vector m_vecForcePos{0.0f, 0.0f, 0.0f};
	float m_flWidth = 16.0f;
	float m_flHeight = 16.0f;
	// The edge length of one shard.
	float m_flShardSize = 3.0f;
	// 0 for glass; any other value is tile.
	int m_nSurfaceType = 0;
	unsigned char m_uchFrontColor[3] = {255, 255, 255};
	unsigned char m_uchBackColor[3] = {255, 255, 255};
};

// The single receiver; the local form fills it and runs its arrival.
C_TEShatterSurface &TEShatterSurfaceReceiver();

// CEffectData: the record a named client effect is played with (where, from
// where, which way, how big, on what). Both libraries fill it: the server to
// send an effect, the client to play one at once while it predicts.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CEffectData
{
public:
	Vector m_vOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vStart{0.0f, 0.0f, 0.0f};
	Vector m_vNormal{0.0f, 0.0f, 0.0f};
	QAngle m_vAngles{0.0f, 0.0f, 0.0f};
	int m_fFlags = 0;
	int m_nEntIndex = 0;
	float m_flScale = 1.0f;
	float m_flMagnitude = 0.0f;
	float m_flRadius = 0.0f;
	int m_nAttachmentIndex = 0;
	short m_nSurfaceProp = 0;
	int m_nMaterial = 0;
	int m_nDamageType = 0;
	int m_nHitBox = 0;
	unsigned char m_nColor = 0;
	// The effect's name in the "EffectDispatch" string table; the dispatch sets it.
	int m_iEffectName = 0;
};

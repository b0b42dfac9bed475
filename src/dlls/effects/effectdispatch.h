// Named client effects: an effect record and its dispatch. Until the client's
// effect messages exist the dispatch keeps each effect it was asked to send, in
// order, where the server's own checks can read it.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <string>
#include <vector>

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
};

struct dispatchedeffect_t
{
	std::string m_strName;
	CEffectData m_data;
};

// Sends the named effect to the players whose audible set holds m_vOrigin.
void DispatchEffect(const char *pszName, const CEffectData &data);

// The effects sent so far, oldest first, and their clearing.
const std::vector<dispatchedeffect_t> &DispatchedEffects();
void ClearDispatchedEffects();

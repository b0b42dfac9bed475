// CPointSpotlight ("point_spotlight"): a visible light cone, a beam from the
// spotlight to a "spotlight_end" where its aim meets the world. An unparented
// spotlight is placed once and never thinks; a parented one follows its parent
// every tick, its end sliding after the aim point.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CBeam;
class CSpotlightEnd;
struct inputparams_t;

class CPointSpotlight : public CPointEntity
{
public:
	CLASS_ALIASES(CPointSpotlight, CPointEntity);
	DATADESC_DECLARE();

	static constexpr int SF_SPOTLIGHT_START_LIGHT_ON = 0x1;
	static constexpr int SF_SPOTLIGHT_NO_DYNAMICLIGHT = 0x2;
	static constexpr float DEFAULT_LENGTH = 500.0f;
	static constexpr float DEFAULT_WIDTH = 10.0f;
	static constexpr float MAX_WIDTH = 102.3f;
	static constexpr float THINK_INTERVAL = 0.1f;
	static constexpr float PARENTED_THINK_INTERVAL = 0.015f;
	static constexpr float MAX_END_SPEED = 200.0f;
	static constexpr unsigned int AIM_MASK = 0x2400B;
	static constexpr int BEAM_FLAGS = 0x280;
	static constexpr int BEAM_BRIGHTNESS = 64;
	static constexpr float HALO_SCALE = 60.0f;
	static constexpr float END_LIGHT_SCALE_PER_WIDTH = 1.8f;

	void Precache() override;
	void Spawn() override;
	void Activate() override;
	int UpdateTransmitState() override;
	void UpdateWaterTouchCount(int event, const int *pContents) override;
	// The beam and its end go with the spotlight: left behind, the cone and the
	// end's light would stay lit where the spotlight was.
	void UpdateOnRemove() override;

	Vector TraceAimPoint();
	void CreateBeamAndEnd();
	void CreateStatic();
	void RemoveBeamAndEnd();
	void UpdateBeam();
	void UpdateEndFade();
	void SpotlightThink();

	void InputLightOn(inputparams_t &params);
	void InputLightOff(inputparams_t &params);

	CBeam *Beam() const;
	CSpotlightEnd *BeamEnd() const;

	bool m_bSpotlightOn = false;
	bool m_bEfficientSpotlight = false;
	Vector m_vSpotlightTargetPos{0.0f, 0.0f, 0.0f};
	Vector m_vSpotlightCurrentPos{0.0f, 0.0f, 0.0f};
	Vector m_vSpotlightDir{0.0f, 0.0f, 0.0f};
	int m_nHaloSprite = 0;
	EHANDLE m_hBeam;
	EHANDLE m_hBeamEnd;
	float m_flSpotlightMaxLength = 0.0f;
	float m_flSpotlightCurLength = 0.0f;
	float m_flSpotlightGoalWidth = 0.0f;
};

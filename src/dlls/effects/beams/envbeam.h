// CEnvBeam ("env_beam"): lightning. Either a persistent beam between two named
// entities that can damage what crosses it and report touches, or timed
// strikes sent as temporary beams between named entities, from one entity to
// a random surface near it, or between two random surfaces near the beam.
#pragma once

#include "dlls/effects/beams/beam.h"
#include "dlls/entities/io/entityoutput.h"

struct BeamTempEntParams_t;

class CEnvBeam : public CBeam
{
public:
	CLASS_ALIASES(CEnvBeam, CBeam);
	DATADESC_DECLARE();

	// Spawn flags of "env_beam" beside the sparks and decals of CBeam.
	// Active from the start.
	static constexpr int kBeamFlagStartOn = 0x0001;
	// A random pause, up to the restrike time, between strikes.
	static constexpr int kBeamFlagRandom = 0x0004;
	// Strikes as a ring between the two entities.
	static constexpr int kBeamFlagRing = 0x0008;
	// The beam shades in along its length (beam flag BEAM_FLAG_SHADEIN).
	static constexpr int kBeamFlagShadeIn = 0x0080;
	// The beam shades out along its length (beam flag BEAM_FLAG_SHADEOUT).
	static constexpr int kBeamFlagShadeOut = 0x0100;
	// The beam tapers to an end width of 0.
	static constexpr int kBeamFlagTaperOut = 0x0200;
	static constexpr int BEAM_FLAG_SHADEIN = 0x40;
	static constexpr int BEAM_FLAG_SHADEOUT = 0x80;
	static constexpr int MAX_STRIKE_ATTEMPTS = 10;
	static constexpr float DAMAGE_INTERVAL = 0.1f;
	// The longest texture name kept, with its extension and terminator.
	static constexpr int MAX_TEXTURE_NAME = 512;

	enum TouchType_t
	{
		TOUCH_NONE = 0,
		TOUCH_PLAYER_ONLY,
		TOUCH_NPC_ONLY,
		TOUCH_PLAYER_OR_NPC,
		TOUCH_PLAYER_OR_NPC_OR_PHYSICS_PROP,
	};

	void Spawn() override;
	void Precache() override;
	void Activate() override;

	bool IsStrikeMode() const;
	void TurnOn();
	void TurnOff();
	void StrikeBetweenTargets();
	void StrikeRandomArea();
	void StrikeRandomPoint(const Vector &source);
	void SendBoltBetween(const Vector &start, const Vector &end);
	void UpdateFromTargets();
	bool TouchAllowed(CBaseEntity *pEntity) const;

	void StrikeThink();
	void UpdateThink();

	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);
	void InputToggle(inputparams_t &params);
	void InputStrikeOnce(inputparams_t &params);

	int m_active = 0;
	int m_spriteTexture = 0;
	string_t m_iszStartEntity;
	string_t m_iszEndEntity;
	float m_life = 0.0f;
	float m_boltWidth = 0.0f;
	float m_noiseAmplitude = 0.0f;
	int m_speed = 0;
	float m_restrike = 0.0f;
	string_t m_iszSpriteName;
	int m_frameStart = 0;
	float m_radius = 0.0f;
	int m_TouchType = TOUCH_NONE;
	string_t m_iFilterName;
	EHANDLE m_hFilter;
	COutputNoValue m_OnTouchedByEntity;

private:
	BeamTempEntParams_t StrikeParams(int frameRate) const;
	Vector RandomDirection() const;
};

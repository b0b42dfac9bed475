// CBeam ("beam"): the server side of a textured strip the client draws between
// points, entities or their attachments, along a hose or through a spline of
// up to ten entities. The server keeps the parameters and the end points and
// supplies the damage, sparks and random-target choice of the beam entities.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"
#include "game_shared/effects/beamtypes.h"

struct inputparams_t;
struct traceresult_t;

class CBeam : public CBaseEntity
{
public:
	CLASS_ALIASES(CBeam, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr int MAX_BEAM_ENTS = 10;
	// Widths travel in 10 bits up to this value; the noise in 8 bits up to 64.
	static constexpr float MAX_BEAM_WIDTH = 102.3f;
	static constexpr float MAX_BEAM_NOISE = 64.0f;
	static constexpr int RENDER_TRANS_TEXTURE = 2;

	// The end-point types the client draws by (shared with it).
	static constexpr BeamType_t BEAM_POINTS = ENTBEAM_POINTS;
	static constexpr BeamType_t BEAM_ENTPOINT = ENTBEAM_ENTPOINT;
	static constexpr BeamType_t BEAM_ENTS = ENTBEAM_ENTS;
	static constexpr BeamType_t BEAM_HOSE = ENTBEAM_HOSE;
	static constexpr BeamType_t BEAM_SPLINE = ENTBEAM_SPLINE;
	static constexpr BeamType_t BEAM_LASER = ENTBEAM_LASER;

	// Spawn flags the beam itself reads; the beam entities built on it add their own.
	// Sparks at the start point whenever the beam strikes or damages.
	static constexpr int kBeamFlagSparkStart = 0x0010;
	// Sparks at the end point whenever the beam strikes or damages.
	static constexpr int kBeamFlagSparkEnd = 0x0020;
	// A "BigShot" decal where the beam's damage hits a brush entity.
	static constexpr int kBeamFlagDecals = 0x0040;
	// A temporary beam, never saved.
	static constexpr int kBeamFlagTemporary = 0x8000;

	// Damage types the dissolve type selects.
	static constexpr int DMG_BEAM_ENERGY = 0x400;
	static constexpr int DMG_BEAM_DISSOLVE = 0x4000000;
	static constexpr int DMG_BEAM_DISSOLVE_SHOCK = 0x4000100;

	CBeam();

	void Spawn() override;
	void Precache() override;
	void SetModel(const char *pszModelName) override;
	int ObjectCaps() override;
	int ShouldTransmit(const CTransmitSelection &info) override;
	int UpdateTransmitState() override;
	// The beam and every entity it is drawn between.
	void SetTransmit(CTransmitSelection &info, bool bAlways) override;
	Vector WorldSpaceCenter() const override;
	int DrawDebugTextOverlays() override;

	// A new "beam" set up with the sprite and width; null when the factory's
	// "beam" is not a beam.
	static CBeam *BeamCreate(const char *pszSpriteName, float flWidth);
	static CBeam *CreatePredicted(const char *pszModule, int line, bool bPersist, const char *pszSpriteName,
								  float flWidth, CBaseEntity *pOwner);
	void Setup(const char *pszSpriteName, float flWidth);

	void AttachPoints(const Vector &start, const Vector &end);
	void AttachHose(const Vector &start, const Vector &direction);
	void AttachPointToEntity(const Vector &start, CBaseEntity *pEnd);
	void AttachEntities(CBaseEntity *pStart, CBaseEntity *pEnd);
	void AttachLaser(CBaseEntity *pStart, CBaseEntity *pEnd);
	// At most MAX_BEAM_ENTS entities are kept; more are cut with a message.
	void AttachSpline(int count, CBaseEntity **ppEntities, const int *pAttachments);

	void SetStartEntity(CBaseEntity *pEntity);
	void SetEndEntity(CBaseEntity *pEntity);
	void SetAbsStartPos(const Vector &position);
	void SetAbsEndPos(const Vector &position);
	Vector GetAbsStartPos() const;
	Vector GetAbsEndPos() const;
	void SetWidth(float flWidth);
	void SetEndWidth(float flWidth);
	void SetNoise(float flAmplitude);
	void SetFadeLength(float flLength);
	void SetStartFrame(float flFrame);
	void SetScrollRate(int speed);
	void SetType(int type);
	void SetBeamFlags(int flags);
	void AddBeamFlags(int flags);
	void SetBrightness(int brightness);
	void SetStartAttachment(int attachment);
	void SetHaloTexture(int modelIndex);
	void SetHaloScale(float flScale);
	int GetType() const { return m_nBeamType; }

	void UpdateBounds();
	void EmitEndSparks(const Vector &start, const Vector &end);
	// Deals damage × the seconds since the last application to what the trace hit.
	void ApplyTraceDamage(traceresult_t &trace);
	// Deals exactly the amount to what the trace hit.
	void ApplyInstantDamage(traceresult_t &trace, float flDamage);
	// One of the entities of the name, each as likely; null for none.
	static CBaseEntity *PickRandomNamed(string_t name);
	// The damage type of the beam's dissolve type.
	int DamageType() const;

	void InputWidth(inputparams_t &params);
	void InputNoise(inputparams_t &params);

	float m_flFrameRate = 0.0f;
	float m_flFireTime = 0.0f;
	float m_flDamage = 0.0f;
	int m_nNumBeamEnts = 0;
	int m_nHaloIndex = 0;
	int m_nBeamType = 0;
	int m_nBeamFlags = 0;
	EHANDLE m_hAttachEntity[MAX_BEAM_ENTS];
	int m_nAttachIndex[MAX_BEAM_ENTS] = {};
	float m_fWidth = 0.0f;
	float m_fEndWidth = 0.0f;
	float m_fFadeLength = 0.0f;
	float m_fHaloScale = 0.0f;
	float m_fAmplitude = 0.0f;
	float m_fStartFrame = 0.0f;
	float m_fSpeed = 0.0f;
	float m_flFrame = 0.0f;
	Vector m_vecEndPos{0.0f, 0.0f, 0.0f};
	EHANDLE m_hEndEntity;
	int m_nDissolveType = -1;
};

// Whether beams use the entity's position rather than attach to it: an
// unparented entity without a model, or a target, landmark or path corner.
bool IsStaticPointTarget(CBaseEntity *pEntity);

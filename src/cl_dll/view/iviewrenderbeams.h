// IViewRenderBeams: the client's one way to make short-lived beams (between
// points, entities or attachments, rings, trails behind a moving entity,
// splines and branching lightning) and to draw a networked beam entity. The
// manager behind it pools the beam records, advances them each frame and hands
// the live ones to the leaf system, which draws them in the translucent pass.
//
// The drawing slots (DrawBeam, DrawEntityBeam) are defined beside the shape
// routines in view/beams/; the others with the pool in viewrenderbeams*.cpp.
#pragma once

#include "cl_dll/clienteffects/particles/defaultclientrenderable.h"
#include "cl_dll/view/pixelvisibility.h"
#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;
class C_Beam;

// What a beam record is drawn as.
enum BeamKind_t
{
	BEAMKIND_POINTS = 0,
	// 1 is no drawable kind.
	BEAMKIND_DISK = 2,
	BEAMKIND_CYLINDER = 3,
	BEAMKIND_FOLLOW = 4,
	BEAMKIND_RING = 5,
	BEAMKIND_SPLINE = 6,
	BEAMKIND_RINGPOINT = 7,
	BEAMKIND_LASER = 8,
	BEAMKIND_TESLA = 9,
};

// Records in the pool; creations beyond this many live beams make none.
constexpr int kMaxPooledBeams = 128;
// Points a beam keeps: 0 the start, 1 the end, 2 a ring point's centre; a spline uses all.
constexpr int kMaxBeamPoints = 10;
// Entries of the noise table between its two fixed ends (the table holds one more).
constexpr int kBeamNoiseDivisions = 128;

// One point of a following beam's trail, taken from the manager's node block.
struct BeamTrailNode
{
	BeamTrailNode *m_pNext = nullptr;
	float m_flDieTime = 0.0f;
	Vector m_vecPos{0.0f, 0.0f, 0.0f};
	Vector m_vecVel{0.0f, 0.0f, 0.0f};
};

// What a creation asks for. A model or halo index of -1 is looked up by its
// name where the creation allows; segments -1 picks the count from the length
// and the noise; a life of 0 lives until killed.
struct BeamRequest_t
{
	int m_nType = BEAMKIND_POINTS;
	C_BaseEntity *m_pStartEntity = nullptr;
	int m_nStartAttachment = 0;
	C_BaseEntity *m_pEndEntity = nullptr;
	int m_nEndAttachment = 0;
	Vector m_vecStart{0.0f, 0.0f, 0.0f};
	Vector m_vecEnd{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = -1;
	const char *m_pszModelName = nullptr;
	int m_nHaloIndex = -1;
	const char *m_pszHaloName = nullptr;
	float m_flHaloScale = 0.0f;
	float m_flLife = 0.0f;
	float m_flWidth = 0.0f;
	float m_flEndWidth = 0.0f;
	float m_flFadeLength = 0.0f;
	float m_flAmplitude = 0.0f;
	float m_flBrightness = 0.0f;
	float m_flSpeed = 0.0f;
	int m_nStartFrame = 0;
	float m_flFrameRate = 0.0f;
	float m_flRed = 0.0f;
	float m_flGreen = 0.0f;
	float m_flBlue = 0.0f;
	bool m_bRenderable = true;
	int m_nSegments = -1;
	int m_nFlags = 0;
	Vector m_vecCenter{0.0f, 0.0f, 0.0f};
	float m_flStartRadius = 0.0f;
	float m_flEndRadius = 0.0f;
};

// A live beam: a pool record, or a record on the stack while an entity beam is
// drawn. As a renderable it answers for the leaf system and draws itself
// through the manager's DrawBeam.
class Beam_t : public CDefaultClientRenderable
{
public:
	Beam_t();

	// Back to the free state: unregistered, empty bounds, no kind, flags,
	// trail, noise or halo visibility.
	void Reset();

	const Vector &GetDrawOrigin() override;
	const QAngle &GetDrawAngles() override;
	bool ShouldDraw() override { return true; }
	bool IsTransparent() override { return true; }
	int DrawModel(int flags) override;
	void GetRenderBounds(Vector &mins, Vector &maxs) override;

	// Relative to the render origin.
	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
	// The halo's visibility query; none for pooled beams.
	PixelVisHandle *m_pHaloVisHandle = nullptr;
	float m_flHaloProxySize = 0.0f;

	// Link in the manager's free or active list.
	Beam_t *m_pNext = nullptr;

	int m_nType = BEAMKIND_POINTS;
	int m_nFlags = 0;
	int m_nAttachments = 0;
	Vector m_vecAttachment[kMaxBeamPoints];
	Vector m_vecDelta{0.0f, 0.0f, 0.0f};

	// Fraction of the life gone (see AdvanceBeam).
	float m_flT = 0.0f;
	// Texture scroll accumulator, also the noise phase.
	float m_flFreq = 0.0f;
	float m_flDie = 0.0f;
	float m_flWidth = 0.0f;
	float m_flEndWidth = 0.0f;
	float m_flFadeLength = 0.0f;
	float m_flAmplitude = 0.0f;
	float m_flLife = 0.0f;
	// 0..255 each.
	float m_flRed = 0.0f;
	float m_flGreen = 0.0f;
	float m_flBlue = 0.0f;
	float m_flBrightness = 0.0f;
	float m_flSpeed = 0.0f;
	float m_flFrameRate = 0.0f;
	float m_flFrame = 0.0f;
	int m_nSegments = 0;

	// Entity handles (the entity list's encoding; -1 for none) and the
	// attachment asked of each.
	int m_nEntity[kMaxBeamPoints];
	int m_nAttachmentIndex[kMaxBeamPoints];

	int m_nModelIndex = 0;
	int m_nHaloIndex = 0;
	float m_flHaloScale = 0.0f;
	int m_nFrameCount = 0;

	float m_flNoise[kBeamNoiseDivisions + 1];

	// Newest first.
	BeamTrailNode *m_pTrail = nullptr;

	float m_flStartRadius = 0.0f;
	float m_flEndRadius = 0.0f;

	bool m_bNoiseComputed = false;

private:
	Vector m_vecDrawOrigin{0.0f, 0.0f, 0.0f};
};

class IViewRenderBeams
{
public:
	// Takes the trail-node block (sized by "-particles") and empties the pool.
	virtual void Init() = 0;
	// Releases the trail-node block.
	virtual void Shutdown() = 0;
	// Frees every beam and every trail node.
	virtual void ClearAll() = 0;
	// Once a frame: advances the live beams and frees the expired ones.
	virtual void UpdateTransientBeams() = 0;

	virtual void DrawBeam(Beam_t *pBeam) = 0;
	virtual void DrawEntityBeam(C_Beam *pBeam) = 0;

	// Ends the beams that start at the entity; following beams let their trail run out.
	virtual void KillEntityBeams(C_BaseEntity *pEntity) = 0;

	// The argument forms take entity handles: bits 0-11 the entity index,
	// bits 12-15 the attachment. Each makes a renderable beam with the models
	// given by index and returns none when the pool is empty or the request is refused.
	virtual Beam_t *CreateEntityBeam(int startEnt, int endEnt, int modelIndex, int haloIndex, float haloScale,
									 float life, float width, float endWidth, float fadeLength, float amplitude,
									 float brightness, float speed, int startFrame, float frameRate, float r, float g,
									 float b, int type = -1) = 0;
	virtual Beam_t *CreateEntityBeam(BeamRequest_t &request) = 0;

	// An entity handle of 0 or less uses the point instead (none: the origin).
	virtual Beam_t *CreateEntityPointBeam(int startEnt, const Vector *pStart, int endEnt, const Vector *pEnd,
										  int modelIndex, int haloIndex, float haloScale, float life, float width,
										  float endWidth, float fadeLength, float amplitude, float brightness,
										  float speed, int startFrame, float frameRate, float r, float g,
										  float b) = 0;
	virtual Beam_t *CreateEntityPointBeam(BeamRequest_t &request) = 0;

	virtual Beam_t *CreatePointsBeam(const Vector &start, const Vector &end, int modelIndex, int haloIndex,
									 float haloScale, float life, float width, float endWidth, float fadeLength,
									 float amplitude, float brightness, float speed, int startFrame, float frameRate,
									 float r, float g, float b) = 0;
	virtual Beam_t *CreatePointsBeam(BeamRequest_t &request) = 0;

	virtual Beam_t *CreateRingBeam(int startEnt, int endEnt, int modelIndex, int haloIndex, float haloScale,
								   float life, float width, float endWidth, float fadeLength, float amplitude,
								   float brightness, float speed, int startFrame, float frameRate, float r, float g,
								   float b, int flags) = 0;
	virtual Beam_t *CreateRingBeam(BeamRequest_t &request) = 0;

	virtual Beam_t *CreateRingPointBeam(const Vector &center, float startRadius, float endRadius, int modelIndex,
										int haloIndex, float haloScale, float life, float width, float endWidth,
										float fadeLength, float amplitude, float brightness, float speed,
										int startFrame, float frameRate, float r, float g, float b, int flags) = 0;
	virtual Beam_t *CreateRingPointBeam(BeamRequest_t &request) = 0;

	virtual Beam_t *CreateCirclePointsBeam(int type, const Vector &start, const Vector &end, int modelIndex,
										   int haloIndex, float haloScale, float life, float width, float endWidth,
										   float fadeLength, float amplitude, float brightness, float speed,
										   int startFrame, float frameRate, float r, float g, float b) = 0;
	virtual Beam_t *CreateCirclePointsBeam(BeamRequest_t &request) = 0;

	// The life is also each trail node's life.
	virtual Beam_t *CreateFollowBeam(int startEnt, int modelIndex, int haloIndex, float haloScale, float life,
									 float width, float endWidth, float fadeLength, float r, float g, float b,
									 float brightness) = 0;
	virtual Beam_t *CreateFollowBeam(BeamRequest_t &request) = 0;

	// Back to the pool at once.
	virtual void ReleaseBeam(Beam_t *pBeam) = 0;
	// Points, start frame, frame rate, colour and (OR-ed) flags from the request.
	virtual void UpdateBeamFromRequest(Beam_t *pBeam, BeamRequest_t &request) = 0;

	virtual ~IViewRenderBeams() = default;
};

// The one beam manager of the client.
IViewRenderBeams *GetViewRenderBeams();

// CViewRenderBeams: the beam manager. It keeps a fixed pool of beam records in
// a free and an active list (linked through the records) and a block of trail
// nodes for following beams, sized once by "-particles". Each frame the live
// beams are advanced and the expired ones go back to the pool; live beams that
// asked for it are translucent renderables of the leaf system.
#pragma once

#include "cl_dll/view/beampoollog.h"
#include "cl_dll/view/iviewrenderbeams.h"

#include <memory>

class CViewRenderBeams : public IViewRenderBeams
{
public:
	CViewRenderBeams() = default;
	CViewRenderBeams(const CViewRenderBeams &) = delete;
	CViewRenderBeams &operator=(const CViewRenderBeams &) = delete;

	void Init() override;
	void Shutdown() override;
	void ClearAll() override;
	void UpdateTransientBeams() override;

	void DrawBeam(Beam_t *pBeam) override;
	void DrawEntityBeam(C_Beam *pBeam) override;

	void KillEntityBeams(C_BaseEntity *pEntity) override;

	Beam_t *CreateEntityBeam(int startEnt, int endEnt, int modelIndex, int haloIndex, float haloScale, float life,
							 float width, float endWidth, float fadeLength, float amplitude, float brightness,
							 float speed, int startFrame, float frameRate, float r, float g, float b,
							 int type = -1) override;
	Beam_t *CreateEntityBeam(BeamRequest_t &request) override;
	Beam_t *CreateEntityPointBeam(int startEnt, const Vector *pStart, int endEnt, const Vector *pEnd, int modelIndex,
								  int haloIndex, float haloScale, float life, float width, float endWidth,
								  float fadeLength, float amplitude, float brightness, float speed, int startFrame,
								  float frameRate, float r, float g, float b) override;
	Beam_t *CreateEntityPointBeam(BeamRequest_t &request) override;
	Beam_t *CreatePointsBeam(const Vector &start, const Vector &end, int modelIndex, int haloIndex, float haloScale,
							 float life, float width, float endWidth, float fadeLength, float amplitude,
							 float brightness, float speed, int startFrame, float frameRate, float r, float g,
							 float b) override;
	Beam_t *CreatePointsBeam(BeamRequest_t &request) override;
	Beam_t *CreateRingBeam(int startEnt, int endEnt, int modelIndex, int haloIndex, float haloScale, float life,
						   float width, float endWidth, float fadeLength, float amplitude, float brightness,
						   float speed, int startFrame, float frameRate, float r, float g, float b,
						   int flags) override;
	Beam_t *CreateRingBeam(BeamRequest_t &request) override;
	Beam_t *CreateRingPointBeam(const Vector &center, float startRadius, float endRadius, int modelIndex,
								int haloIndex, float haloScale, float life, float width, float endWidth,
								float fadeLength, float amplitude, float brightness, float speed, int startFrame,
								float frameRate, float r, float g, float b, int flags) override;
	Beam_t *CreateRingPointBeam(BeamRequest_t &request) override;
	Beam_t *CreateCirclePointsBeam(int type, const Vector &start, const Vector &end, int modelIndex, int haloIndex,
								   float haloScale, float life, float width, float endWidth, float fadeLength,
								   float amplitude, float brightness, float speed, int startFrame, float frameRate,
								   float r, float g, float b) override;
	Beam_t *CreateCirclePointsBeam(BeamRequest_t &request) override;
	Beam_t *CreateFollowBeam(int startEnt, int modelIndex, int haloIndex, float haloScale, float life, float width,
							 float endWidth, float fadeLength, float r, float g, float b, float brightness) override;
	Beam_t *CreateFollowBeam(BeamRequest_t &request) override;

	void ReleaseBeam(Beam_t *pBeam) override;
	void UpdateBeamFromRequest(Beam_t *pBeam, BeamRequest_t &request) override;

	// Copies the request's look and ends into the beam; nothing when the model
	// index names no model.
	void FillBeam(Beam_t *pBeam, const BeamRequest_t &request);
	// One step of a live beam: noise, entity ends, growth, life fraction.
	void AdvanceBeam(Beam_t *pBeam, float frameTime);
	// Every trail node whose die time is past goes back to the free trail list.
	void FreeDeadTrails(BeamTrailNode **ppTrail);
	// A free trail node, or none when the block is used up.
	BeamTrailNode *TakeTrailNode();

	// The segment count a beam gets when none is asked: more for noisy beams.
	static int AutomaticSegments(const Vector &delta, float flAmplitude);
	// Puts a ring point's two ends across its centre, the size apart.
	static void SizeRingPoint(Beam_t *pBeam, float flSize);
	// The client's clock (0 without one).
	static float Now();

	// What tests and debugging look at.
	int TrailNodeCount() const { return m_nTrailNodes; }
	int ActiveBeamCount() const { return m_nActiveBeams; }
	int FreeTrailNodeCount() const;

private:
	// Advances the live beams and frees the expired ones.
	void AdvanceActiveBeams(float flFrameTime);
	Beam_t *AllocateBeam(bool bRenderable);
	void ReturnBeam(Beam_t *pBeam);
	// Unlinks the beam from the active list; false when it is not there.
	bool UnlinkActive(Beam_t *pBeam);
	// Allocates, checks the model and fills: the common start of every request form.
	Beam_t *CreateFromRequest(const BeamRequest_t &request);
	// The life-0 and entity checks of the entity forms (before allocation).
	static bool EntitiesUsable(const BeamRequest_t &request, bool bBothNeeded);
	static void LookUpModelsByName(BeamRequest_t &request);
	bool ResolveBeamEnds(Beam_t *pBeam);
	void SetBeamRenderBounds(Beam_t *pBeam);

	Beam_t m_Beams[kMaxPooledBeams];
	Beam_t *m_pFreeBeams = nullptr;
	Beam_t *m_pActiveBeams = nullptr;
	int m_nActiveBeams = 0;
	CBeamPoolLog m_PoolLog;
	std::unique_ptr<BeamTrailNode[]> m_pTrailNodes;
	BeamTrailNode *m_pFreeTrails = nullptr;
	int m_nTrailNodes = 0;
};

// The manager itself, for the code that also reaches what the interface leaves out.
CViewRenderBeams &ViewRenderBeams();

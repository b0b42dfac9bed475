// CParticleEffectBinding: joins one particle effect to the particle manager
// and to the renderer. It owns the effect's particles in one list per
// material group, takes them from and gives them back to the manager's pool,
// simulates them through the effect, keeps the effect's box, tells the leaf
// system when the box outgrows its slack, and draws the particles sorted by
// depth in batches of quads.
#pragma once

#include "cl_dll/clienteffects/particles/defaultclientrenderable.h"
#include "cl_dll/clienteffects/particles/effectmateriallist.h"
#include "ostrum1/containers/utllinkedlist.h"
#include "ostrum1/mathlib/matrix4x4.h"

class CParticleMgr;
class ParticleRenderIterator;

class CParticleEffectBinding final : public CDefaultClientRenderable
{
public:
	enum : int
	{
		FLAGS_REMOVE = 0x1,
		FLAGS_REMOVED = 0x2,
		FLAGS_BOUNDS_PENDING = 0x4,
		FLAGS_AUTOMATIC_BOUNDS = 0x8,
		FLAGS_UNREAD = 0x10,
		FLAGS_DRAWN_THIS_FRAME = 0x20,
		FLAGS_DRAWN_LAST_FRAME = 0x40,
		FLAGS_CAMERA_SPACE = 0x80,
		FLAGS_DRAW = 0x100,
		FLAGS_DRAW_AFTER_ENTITIES = 0x200,
		FLAGS_USE_LOCAL_TRANSFORM = 0x400,
		FLAGS_SKIP_NEXT_SIMULATION = 0x800,
	};
	// Bucket sorting spreads the particles of one list over this many buckets.
	static constexpr int SORT_BUCKETS = 32;
	static constexpr int MAX_PARTICLES = 2048;
	// Quads drawn per batch of the dynamic mesh.
	static constexpr int BATCH_PARTICLES = 200;

	CParticleEffectBinding();
	~CParticleEffectBinding() override;

	const Vector &GetDrawOrigin() override;
	const QAngle &GetDrawAngles() override;
	bool ShouldDraw() override { return HasFlag(FLAGS_DRAW); }
	bool IsTransparent() override { return true; }
	void GetRenderBounds(Vector &mins, Vector &maxs) override;
	int DrawModel(int flags) override;

	// Null when the record is larger than a pool block, the stress test
	// refuses it or the pool is spent; a null material takes the default one.
	Particle *AddParticle(int nBytes, PMaterialHandle hMaterial);
	void RemoveParticle(Particle *pParticle);
	void RemoveAllParticles();
	int GetParticleCount() const { return m_nParticleCount; }
	// Up to nMax particles in material-list order, then list order.
	int GetParticleList(int nMax, Particle **ppParticles) const;
	const CUtlLinkedList<EffectMaterialList *> &GetMaterialLists() const { return m_Materials; }

	void SetCullRadius(float flRadius);
	void SetLocalTransform(const Matrix3x4 &transform);
	const Matrix4x4 &GetLocalTransform() const { return m_mLocalTransform; }
	void SetBounds(const Vector &mins, const Vector &maxs, bool bDisableAutomatic);
	void GetBounds(Vector &mins, Vector &maxs) const;
	// Grows the box to hold the point; true when a side moved.
	bool EnlargeBoundsToContain(const Vector &point);

	void SetShouldDraw(bool bOn) { SetFlag(FLAGS_DRAW, bOn); }
	void SetDrawAfterEntities(bool bOn);
	void SetCameraSpace(bool bOn) { SetFlag(FLAGS_CAMERA_SPACE, bOn); }
	void SetAutomaticBounds(bool bOn) { SetFlag(FLAGS_AUTOMATIC_BOUNDS, bOn); }
	void SetBoundsPending(bool bOn) { SetFlag(FLAGS_BOUNDS_PENDING, bOn); }
	void SetUseLocalTransform(bool bOn) { SetFlag(FLAGS_USE_LOCAL_TRANSFORM, bOn); }
	void SetSkipNextSimulation(bool bOn) { SetFlag(FLAGS_SKIP_NEXT_SIMULATION, bOn); }
	void SetUnreadFlag(bool bOn) { SetFlag(FLAGS_UNREAD, bOn); }
	void SetDrawnThisFrame(bool bOn) { SetFlag(FLAGS_DRAWN_THIS_FRAME, bOn); }
	void SetDrawnLastFrame(bool bOn) { SetFlag(FLAGS_DRAWN_LAST_FRAME, bOn); }
	void FlagForRemoval() { SetFlag(FLAGS_REMOVE, true); }
	bool HasFlag(int nFlag) const { return (m_nFlags & nFlag) != 0; }
	void SetFlag(int nFlag, bool bOn) { m_nFlags = bOn ? (m_nFlags | nFlag) : (m_nFlags & ~nFlag); }

	// The manager's side.
	void Attach(CParticleMgr *pManager, IParticleEffect *pEffect);
	IParticleEffect *GetEffect() const { return m_pEffect; }
	unsigned short GetManagerIndex() const { return m_iManagerIndex; }
	void SetManagerIndex(unsigned short nIndex) { m_iManagerIndex = nIndex; }
	unsigned short GetLastFrameCode() const { return m_nLastFrameCode; }
	void SetLastFrameCode(unsigned short nCode) { m_nLastFrameCode = nCode; }
	ClientRenderHandle_t GetRenderHandle() const { return m_hRenderHandle; }
	// Simulates every list for the time and lets the box follow the particles.
	void SimulateParticles(float flTimeDelta);
	// The box of every particle; collapsed on the sort origin, and false,
	// without particles.
	bool RecalculateBounds();
	// Tells the leaf system when the box has left its slack box or the slack
	// box has grown too large for it.
	void DetectChanges();
	// Puts the first nKeys particles of the list in ascending key order.
	static void BucketSortParticles(EffectMaterialList &list, const int *pKeys, int nKeys, int nMinKey,
									int nMaxKey);

private:
	EffectMaterialList *FindOrAddMaterialList(ParticleMaterialGroup *pGroup);
	void MergeParticlesIntoBox(const EffectMaterialList &list, int nStep, Vector &mins, Vector &maxs) const;
	void PrepareEffectMatrix(Matrix4x4 &savedModel, Matrix4x4 &savedView);
	void RestoreMatrices(const Matrix4x4 &savedModel, const Matrix4x4 &savedView);
	void DrawMaterialParticles(EffectMaterialList &list, float flTimeDelta, bool bBucketSort, bool bWireframe);

	Matrix4x4 m_mLocalTransform;
	bool m_bLocalTransformIsIdentity = true;
	Vector m_vecBoundsMin;
	Vector m_vecBoundsMax;
	Vector m_vecLeafBoundsMin;
	Vector m_vecLeafBoundsMax;
	float m_flCullRadius = 0.0f;
	unsigned short m_nParticleCount = 0;
	unsigned short m_nLastFrameCode = 0;
	unsigned short m_iManagerIndex = 0xFFFF;
	IParticleEffect *m_pEffect = nullptr;
	CParticleMgr *m_pManager = nullptr;
	int m_nFlags;
	EffectMaterialList *m_MaterialBuckets[8] = {};
	CUtlLinkedList<EffectMaterialList *> m_Materials;
};

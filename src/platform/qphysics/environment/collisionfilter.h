// CCollisionFilter: decides, once for each new pair of overlapping bodies,
// whether they collide: never when either has collisions off or neither moves
// by itself; otherwise the game's collision solver when one is installed, else
// the object pair set (a pair of bodies or of their game data in it does not
// collide). The answer is kept until the pair's boxes part or either body
// re-checks its filter. Pairs with a trigger volume never reach Bullet's pair
// list: the environment keeps them itself and asks the same questions here.
#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <map>
#include <utility>
#include <vector>

class CPhysicsObject;
class IPhysicsCollisionSolver;
class IPhysicsObjectPairHash;

class CCollisionFilter final : public btOverlapFilterCallback
{
public:
	bool needBroadphaseCollision(btBroadphaseProxy *pProxy0, btBroadphaseProxy *pProxy1) const override;

	// The questions asked of a pair each time: the broadphase groups admit
	// each other; neither body is gone or has collisions off, and one of them
	// moves by itself.
	static bool GroupsMeet(const btBroadphaseProxy &first, const btBroadphaseProxy &second);
	static bool MayMeet(const CPhysicsObject &first, const CPhysicsObject &second);
	// The solver's or pair set's answer (asked once a pair meets).
	bool Decide(CPhysicsObject *pObject0, CPhysicsObject *pObject1) const;

	void SetSolver(IPhysicsCollisionSolver *pSolver) { m_pSolver = pSolver; }
	IPhysicsCollisionSolver *Solver() const { return m_pSolver; }
	void SetPairHash(IPhysicsObjectPairHash *pHash) { m_pPairHash = pHash; }
	// Forgets every answer about the body (it re-checks its filter or goes).
	void Forget(const CPhysicsObject *pObject);
	// Forgets the answers about pairs whose boxes no longer overlap.
	void ForgetPartedPairs();
	// Whether answers were given since the last ForgetPartedPairs.
	bool HasNewAnswers() const { return !m_NewAnswers.empty(); }
	// Forgets every answer (a new solver or pair set).
	void ForgetAll();

private:
	using AnswerKey_t = std::pair<CPhysicsObject *, CPhysicsObject *>;
	using Answer_t = std::pair<AnswerKey_t, bool>;

	// The kept answer about the two bodies, or null.
	const bool *FindAnswer(const AnswerKey_t &key) const;

	IPhysicsCollisionSolver *m_pSolver = nullptr;
	IPhysicsObjectPairHash *m_pPairHash = nullptr;
	// Answers by the two bodies, lower serial first: those of earlier steps
	// in order in one block (every step walks them all for parted pairs),
	// this step's new ones apart until that walk takes them in.
	mutable std::vector<Answer_t> m_Answers;
	mutable std::map<AnswerKey_t, bool> m_NewAnswers;
};

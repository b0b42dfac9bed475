// The saved contact caches of one body: where the broadphase keeps it (its id,
// its fattened box, its stage), the broadphase's own counters, the pairs it is
// in and the contact manifolds it shares with other bodies, each with its
// cached points (places, normal, depth, combined surface values, the impulses
// the solver starts from, lifetime and flags), and when it last came into
// contact with each body it touched (the game is told the time between). A body's record carries this
// block as a separate run of bytes, so that a damaged block is skipped without
// refusing the body.
#pragma once

#include "qphysics/save/saverecord.h"

#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>
#include <vector>

// The most pairs and manifolds of one body a record may hold.
constexpr unsigned int CONTACTCACHE_MAX_ENTRIES = 1u << 16;
// A manifold holds at most this many points (Bullet's manifold cache size).
constexpr unsigned int CONTACTCACHE_MAX_POINTS = 4;
// The broadphase stages: 0 and 1 are the moving ones, 2 the resting one.
constexpr int CONTACTCACHE_RESTING_STAGE = 2;
// The highest broadphase id a save may give (ids count the bodies ever added).
constexpr int CONTACTCACHE_MOST_PROXY_ID = 1 << 30;
// The oldest contact point a save may give: Bullet adds one to a point's
// lifetime each substep it lasts, so a restored one leaves that count room.
constexpr int CONTACTCACHE_MOST_POINT_LIFETIME = 1 << 30;
// The contact point flags Bullet knows.
constexpr int CONTACTCACHE_POINT_FLAGS = BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED |
										 BT_CONTACT_FLAG_HAS_CONTACT_CFM | BT_CONTACT_FLAG_HAS_CONTACT_ERP |
										 BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING | BT_CONTACT_FLAG_FRICTION_ANCHOR;

struct ContactCacheBroadphase_t
{
	// The environment's simulated time, which the times of last contacts
	// count in.
	float simulatedTime = 0.0f;
	int stageCurrent = 0;
	int lastId = 0;
	int cleanupIndex = 0;
	int newPairs = 1;
	bool needsCleanup = false;
};

struct ContactCachePair_t
{
	unsigned int partnerId = PHYSSAVE_NO_ID;
	int partnerProxyId = 0;
};

// When the body last came into contact with another body.
struct ContactCacheLastContact_t
{
	unsigned int partnerId = PHYSSAVE_NO_ID;
	float time = 0.0f;
};

struct ContactCacheManifold_t
{
	unsigned int partnerId = PHYSSAVE_NO_ID;
	int partnerProxyId = 0;
	// Whether the saved body is the manifold's first body.
	bool isFirst = true;
	float breakingThreshold = 0.0f;
	float processingThreshold = 0.0f;
	int companionFirst = 0;
	int companionSecond = 0;
	std::vector<btManifoldPoint> points;
};

struct ContactCacheState_t
{
	// The body's broadphase id (0: it was in no broadphase).
	int proxyId = 0;
	btVector3 leafMins{0, 0, 0};
	btVector3 leafMaxs{0, 0, 0};
	btVector3 boxMins{0, 0, 0};
	btVector3 boxMaxs{0, 0, 0};
	int stage = 0;
	ContactCacheBroadphase_t broadphase;
	std::vector<ContactCachePair_t> pairs;
	std::vector<ContactCacheManifold_t> manifolds;
	std::vector<ContactCacheLastContact_t> lastContacts;
};

template <typename Archive>
void VisitContactCachePoint(Archive &archive, btManifoldPoint &point)
{
	archive.Bt(point.m_localPointA);
	archive.Bt(point.m_localPointB);
	archive.Bt(point.m_positionWorldOnB);
	archive.Bt(point.m_positionWorldOnA);
	archive.Bt(point.m_normalWorldOnB);
	archive.Float(point.m_distance1);
	archive.Float(point.m_combinedFriction);
	archive.Float(point.m_combinedRollingFriction);
	archive.Float(point.m_combinedSpinningFriction);
	archive.Float(point.m_combinedRestitution);
	archive.Int(point.m_partId0);
	archive.Int(point.m_partId1);
	archive.Int(point.m_index0);
	archive.Int(point.m_index1);
	archive.Int(point.m_contactPointFlags);
	archive.Float(point.m_appliedImpulse);
	archive.Float(point.m_prevRHS);
	archive.Float(point.m_appliedImpulseLateral1);
	archive.Float(point.m_appliedImpulseLateral2);
	archive.Float(point.m_contactMotion1);
	archive.Float(point.m_contactMotion2);
	archive.Float(point.m_contactCFM);
	archive.Float(point.m_contactERP);
	archive.Float(point.m_frictionCFM);
	archive.Int(point.m_lifeTime);
	archive.Bt(point.m_lateralFrictionDir1);
	archive.Bt(point.m_lateralFrictionDir2);
}

template <typename Archive>
void VisitContactCacheManifold(Archive &archive, ContactCacheManifold_t &manifold)
{
	archive.U32(manifold.partnerId);
	archive.Int(manifold.partnerProxyId);
	archive.Bool(manifold.isFirst);
	archive.Float(manifold.breakingThreshold);
	archive.Float(manifold.processingThreshold);
	archive.Int(manifold.companionFirst);
	archive.Int(manifold.companionSecond);
	unsigned int count = static_cast<unsigned int>(manifold.points.size());
	archive.Count(count, CONTACTCACHE_MAX_POINTS);
	manifold.points.resize(count);
	for (btManifoldPoint &point : manifold.points)
		VisitContactCachePoint(archive, point);
}

template <typename Archive>
void VisitContactCacheState(Archive &archive, ContactCacheState_t &state)
{
	archive.Int(state.proxyId);
	archive.Bt(state.leafMins);
	archive.Bt(state.leafMaxs);
	archive.Bt(state.boxMins);
	archive.Bt(state.boxMaxs);
	archive.Int(state.stage);
	archive.Float(state.broadphase.simulatedTime);
	archive.Int(state.broadphase.stageCurrent);
	archive.Int(state.broadphase.lastId);
	archive.Int(state.broadphase.cleanupIndex);
	archive.Int(state.broadphase.newPairs);
	archive.Bool(state.broadphase.needsCleanup);
	unsigned int count = static_cast<unsigned int>(state.pairs.size());
	archive.Count(count, CONTACTCACHE_MAX_ENTRIES);
	state.pairs.resize(count);
	for (ContactCachePair_t &pair : state.pairs)
	{
		archive.U32(pair.partnerId);
		archive.Int(pair.partnerProxyId);
	}
	count = static_cast<unsigned int>(state.manifolds.size());
	archive.Count(count, CONTACTCACHE_MAX_ENTRIES);
	state.manifolds.resize(count);
	for (ContactCacheManifold_t &manifold : state.manifolds)
		VisitContactCacheManifold(archive, manifold);
	count = static_cast<unsigned int>(state.lastContacts.size());
	archive.Count(count, CONTACTCACHE_MAX_ENTRIES);
	state.lastContacts.resize(count);
	for (ContactCacheLastContact_t &contact : state.lastContacts)
	{
		archive.U32(contact.partnerId);
		archive.Float(contact.time);
	}
}

// Refuses (with the reason) a block whose values no broadphase could hold.
bool CheckContactCacheState(const ContactCacheState_t &state, std::string &reason);
// The block's bytes, and the block read back from them (false, with the
// reason, for a damaged block).
std::vector<unsigned char> WriteContactCacheState(ContactCacheState_t &state);
bool ReadContactCacheState(std::vector<unsigned char> bytes, ContactCacheState_t &state, std::string &reason);

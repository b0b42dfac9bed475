// A body's contact caches to and from their bytes.
#include "qphysics/save/contactcacherecord.h"

namespace
{
// Equal corners pass, so a flat box or a single point is allowed; a NaN on either side fails.
bool ContactCacheRecordBoxUsable(const btVector3 &mins, const btVector3 &maxs)
{
	return mins.x() <= maxs.x() && mins.y() <= maxs.y() && mins.z() <= maxs.z();
}

bool ContactCacheRecordPointsUsable(const ContactCacheState_t &state)
{
	for (const ContactCacheManifold_t &manifold : state.manifolds)
	{
		for (const btManifoldPoint &point : manifold.points)
		{
			// Masking with the complement leaves only bits outside the known flags, so one such
			// bit is enough to refuse the block. Both ends of the lifetime range are allowed.
			if ((point.m_contactPointFlags & ~CONTACTCACHE_POINT_FLAGS) != 0 || point.m_lifeTime < 0 ||
				point.m_lifeTime > CONTACTCACHE_MOST_POINT_LIFETIME)
				return false;
		}
	}
	return true;
}
} // namespace

// The body's id must lie from 1 to lastId: id 5 with a lastId of 4 is refused. The body's stage
// may be 0, 1 or the resting 2, but stageCurrent only 0 or 1, as it counts the moving stages.
bool CheckContactCacheState(const ContactCacheState_t &state, std::string &reason)
{
	if (state.proxyId <= 0 || state.broadphase.lastId < state.proxyId ||
		state.broadphase.lastId > CONTACTCACHE_MOST_PROXY_ID)
		reason = "a broadphase id out of range";
	else if (state.stage < 0 || state.stage > CONTACTCACHE_RESTING_STAGE || state.broadphase.stageCurrent < 0 ||
			 state.broadphase.stageCurrent >= CONTACTCACHE_RESTING_STAGE)
		reason = "an unknown broadphase stage";
	else if (!ContactCacheRecordBoxUsable(state.leafMins, state.leafMaxs) ||
			 !ContactCacheRecordBoxUsable(state.boxMins, state.boxMaxs))
		reason = "a box turned inside out";
	else if (state.broadphase.cleanupIndex < 0 || state.broadphase.newPairs < 0 ||
			 state.broadphase.cleanupIndex > CONTACTCACHE_MOST_PROXY_ID ||
			 state.broadphase.newPairs > CONTACTCACHE_MOST_PROXY_ID)
		reason = "a broadphase counter out of range";
	else if (!ContactCacheRecordPointsUsable(state))
		reason = "a contact point with unknown flags or a lifetime out of range";
	else
		return true;
	return false;
}

// The state is not const because the visitor, shared with the reader, takes it by plain reference.
std::vector<unsigned char> WriteContactCacheState(ContactCacheState_t &state)
{
	CSaveRecordWriter writer;
	VisitContactCacheState(writer, state);
	return writer.Payload();
}

// The state is filled in as the bytes are read, so after a false it may hold part of a damaged
// block and should not be used. The reader's own failure is reported before the values are
// checked.
bool ReadContactCacheState(std::vector<unsigned char> bytes, ContactCacheState_t &state, std::string &reason)
{
	CSaveRecordReader reader(std::move(bytes));
	VisitContactCacheState(reader, state);
	if (!reader.Finished())
	{
		reason = reader.Reason();
		return false;
	}
	return CheckContactCacheState(state, reason);
}

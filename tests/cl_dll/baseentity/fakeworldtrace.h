// CFakeWorldTrace: the engine's trace service over a small scripted world of
// walls across the x axis, each owned by a client entity, above a floor, with
// water below a height. Rays stop at the first wall or floor the filter lets
// them hit, and at the water's surface when the mask asks for water.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/itracefilter.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <vector>

namespace baseentitytest
{
class CFakeWorldTrace final : public IEngineTraceClient
{
public:
	struct Wall
	{
		float m_flX;
		C_BaseEntity *m_pOwner;
	};

	// A wall at x facing the shooter, owned by the entity.
	void AddWall(float x, C_BaseEntity *pOwner) { m_Walls.push_back({x, pOwner}); }
	// Floor at z owned by the entity; water from the floor up to waterZ.
	void SetFloor(float z, C_BaseEntity *pOwner, float waterZ, int liquid = CONTENTS_WATER)
	{
		m_flFloorZ = z;
		m_pFloorOwner = pOwner;
		m_flWaterZ = waterZ;
		m_nLiquid = liquid;
	}

	int GetPointContents(const Vector &point) override { return point.z < m_flWaterZ ? m_nLiquid : 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int contentsMask, ITraceFilter *pFilter,
				  traceresult_t *pTrace) override
	{
		++m_nRays;
		const Vector start = ray.m_vecStart + ray.m_vecStartOffset;
		const Vector delta = ray.m_vecDelta;
		float best = 1.0f;
		C_BaseEntity *pHit = nullptr;
		int contents = 0;
		Vector normal(0, 0, 0);
		for (const Wall &wall : m_Walls)
		{
			if (delta.x <= 0.0f || !Hits(pFilter, wall.m_pOwner, contentsMask))
				continue;
			const float t = (wall.m_flX - start.x) / delta.x;
			if (t >= 0.0f && t < best)
			{
				best = t;
				pHit = wall.m_pOwner;
				contents = CONTENTS_SOLID;
				normal = Vector(-1, 0, 0);
			}
		}
		Surface(start, delta, m_flFloorZ, m_pFloorOwner && Hits(pFilter, m_pFloorOwner, contentsMask),
				CONTENTS_SOLID, m_pFloorOwner, best, pHit, contents, normal);
		Surface(start, delta, m_flWaterZ, (contentsMask & m_nLiquid) != 0, m_nLiquid, m_pFloorOwner, best, pHit,
				contents, normal);

		*pTrace = traceresult_t();
		pTrace->m_vecStartPos = start;
		pTrace->m_vecEndPos = start + delta * best;
		pTrace->m_flFraction = best;
		pTrace->m_nContents = contents;
		pTrace->m_Plane.m_vecNormal = normal;
		pTrace->m_pEntity = reinterpret_cast<decltype(pTrace->m_pEntity)>(pHit);
		pTrace->m_nSurfaceProps = kSurfaceProp;
		pTrace->m_nHitbox = pHit ? kHitbox : 0;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	static constexpr short kSurfaceProp = 12;
	static constexpr int kHitbox = 3;
	int m_nRays = 0;

private:
	static bool Hits(ITraceFilter *pFilter, C_BaseEntity *pOwner, unsigned int contentsMask)
	{
		return !pFilter || pFilter->ShouldHitEntity(pOwner, static_cast<int>(contentsMask));
	}
	// A horizontal surface at z met from above.
	static void Surface(const Vector &start, const Vector &delta, float z, bool bSolid, int surfaceContents,
						C_BaseEntity *pOwner, float &best, C_BaseEntity *&pHit, int &contents, Vector &normal)
	{
		if (!bSolid || delta.z >= 0.0f || start.z < z)
			return;
		const float t = (z - start.z) / delta.z;
		if (t < best)
		{
			best = t;
			pHit = pOwner;
			contents = surfaceContents;
			normal = Vector(0, 0, 1);
		}
	}

	std::vector<Wall> m_Walls;
	float m_flFloorZ = -1e9f;
	C_BaseEntity *m_pFloorOwner = nullptr;
	float m_flWaterZ = -1e9f;
	int m_nLiquid = CONTENTS_WATER;
};
} // namespace baseentitytest

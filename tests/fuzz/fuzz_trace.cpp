// Traces: random brushes (boxes cut by slanted planes) in the world and in a
// turned brush entity, turned boxes, and lines and swept boxes through them. No
// sweep may end inside a solid: the end point lies in no solid brush, and the
// same box standing at the end does not start inside anything.
#include "../support/testentity.h"

#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "ostrum1/interface/interface.h"

#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::string Number(int value)
{
	return std::to_string(value);
}

// A box with corners in -256..256, cut by up to five planes through it.
std::string BrushText(FuzzedDataProvider &data)
{
	// Corner ranges are mins -256..255 and maxs 1 to 256 above that, so every side is at least 1
	// long and maxs can reach 511.
	int mins[3], maxs[3];
	for (int axis = 0; axis < 3; ++axis)
	{
		mins[axis] = data.ConsumeIntegralInRange(-256, 255);
		maxs[axis] = mins[axis] + data.ConsumeIntegralInRange(1, 256);
	}
	std::string text = "{ box ( " + Number(mins[0]) + " " + Number(mins[1]) + " " + Number(mins[2]) + " ) ( " +
					   Number(maxs[0]) + " " + Number(maxs[1]) + " " + Number(maxs[2]) + " )\n";
	int cuts = data.ConsumeIntegralInRange(0, 5);
	for (int cut = 0; cut < cuts; ++cut)
	{
		int normal[3];
		// Sums the normal times the box's center, which is the distance of a parallel plane
		// through that center. Multiplying before halving keeps odd sums: normal 3 with mins 0 and
		// maxs 5 gives 15 / 2 = 7, not 6.
		long along = 0;
		for (int axis = 0; axis < 3; ++axis)
		{
			normal[axis] = data.ConsumeIntegralInRange(-4, 4);
			along += static_cast<long>(normal[axis]) * (mins[axis] + maxs[axis]) / 2;
		}
		// The normal isn't unit length, so neither is the offset: with normal (4, 0, 0), an offset
		// of 256 moves the plane only 64 units from the center.
		long dist = along + data.ConsumeIntegralInRange(-256, 256);
		text += "plane ( " + Number(normal[0]) + " " + Number(normal[1]) + " " + Number(normal[2]) + " ) " +
				std::to_string(dist) + "\n";
	}
	return text + "}\n";
}

Vector Point(FuzzedDataProvider &data, float reach)
{
	return Vector(data.ConsumeFloatingPointInRange(-reach, reach), data.ConsumeFloatingPointInRange(-reach, reach),
				  data.ConsumeFloatingPointInRange(-reach, reach));
}

QAngle Angles(FuzzedDataProvider &data)
{
	return QAngle(data.ConsumeFloatingPointInRange(-180.0f, 180.0f), data.ConsumeFloatingPointInRange(-180.0f, 180.0f),
				  data.ConsumeFloatingPointInRange(-180.0f, 180.0f));
}

// A line ignores mins and maxs, so callers can pass the same box either way.
raydesc_t Sweep(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs, bool line)
{
	raydesc_t ray;
	if (line)
		ray.Init(start, end);
	else
		ray.Init(start, end, mins, maxs);
	return ray;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	FuzzedDataProvider data(pData, size);
	std::string text = "{ \"classname\" \"worldspawn\"\n";
	int brushes = data.ConsumeIntegralInRange(1, 4);
	for (int brush = 0; brush < brushes; ++brush)
		text += BrushText(data);
	// The door's brush belongs to the second entity, which makes it the level's model "*1", looked
	// up below.
	text += "}\n{ \"classname\" \"func_door\" \"origin\" \"0 0 0\"\n" + BrushText(data) + "}\n";
	std::string error;
	std::unique_ptr<CLevel> pLevel = LoadLevelText("fuzz", text, error);
	// Random cuts can give text the loader refuses; that input ends here and doesn't count as a
	// failure.
	if (!pLevel)
		return 0;

	static IEngineTraceServer *s_pTrace =
		static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
	static ISpatialPartition *s_pPartition =
		static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	// The level must be in place before the door's model is looked up and before any trace runs.
	HostLevel().SetLevel(std::move(pLevel));
	std::vector<std::unique_ptr<CTestEntity>> entities;
	if (const modeldata_t *pDoor = HostLevel().Models().Get(HostLevel().Models().FindIndex("*1")))
	{
		entities.push_back(std::make_unique<CTestEntity>(SOLIDTYPE_BRUSH, pDoor->m_vecMins, pDoor->m_vecMaxs));
		entities.back()->m_pModel = pDoor;
	}
	int boxes = data.ConsumeIntegralInRange(0, 3);
	for (int box = 0; box < boxes; ++box)
	{
		Vector half(data.ConsumeFloatingPointInRange(0.5f, 64.0f), data.ConsumeFloatingPointInRange(0.5f, 64.0f),
					data.ConsumeFloatingPointInRange(0.5f, 64.0f));
		entities.push_back(std::make_unique<CTestEntity>(SOLIDTYPE_ORIENTED_BOX, -half, half));
	}
	for (auto &pEntity : entities)
	{
		// Position and angles are set before Link, so the partition receives the entity where it
		// will stand.
		pEntity->m_vecOrigin = Point(data, 256.0f);
		pEntity->m_angAngles = Angles(data);
		pEntity->Link(s_pPartition);
	}

	// ConsumeBool takes a byte while any remain, so the loop ends. Values read after the data runs
	// out fall to the low end of their range.
	while (data.remaining_bytes() > 0)
	{
		bool line = data.ConsumeBool();
		// Negative coordinates become 0 before the half unit is added: -10 gives a mins of -0.5,
		// and 20 gives -20.5. The box therefore always surrounds its own origin and has volume.
		Vector mins = -Point(data, 32.0f).Max(Vector(0, 0, 0)) - Vector(0.5f, 0.5f, 0.5f);
		Vector maxs = Point(data, 32.0f).Max(Vector(0, 0, 0)) + Vector(0.5f, 0.5f, 0.5f);
		Vector start = Point(data, 600.0f);
		// Either a long sweep across the level or a short one of at most 8 units per axis.
		Vector end = data.ConsumeBool() ? Point(data, 600.0f) : start + Point(data, 8.0f);
		traceresult_t trace;
		s_pTrace->TraceRay(Sweep(start, end, mins, maxs, line), MASK_MOVE_SOLID, nullptr, &trace);
		// A sweep that begins inside a solid promises nothing about its end point.
		if (trace.m_bStartSolid)
			continue;

		// The end position is the box's origin, which can be off center: mins -0.5 and maxs 32.5
		// put the center 16 units away.
		Vector center = line ? trace.m_vecEndPos : trace.m_vecEndPos + (mins + maxs) * 0.5f;
		if (s_pTrace->GetPointContents(center) & CONTENTS_SOLID)
			__builtin_trap();
		traceresult_t standing;
		// Start and end are the same, so this only asks whether the box fits where the first sweep
		// left it.
		s_pTrace->TraceRay(Sweep(trace.m_vecEndPos, trace.m_vecEndPos, mins, maxs, line), MASK_MOVE_SOLID, nullptr,
						   &standing);
		if (standing.m_bStartSolid)
			__builtin_trap();
	}
	HostLevel().SetLevel(nullptr);
	return 0;
}

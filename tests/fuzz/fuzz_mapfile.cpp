// Level files: reading any bytes as a level must give a level or one message,
// and a level that results must read back and answer traces and contents. The
// same text compiled as a model description must give a model or one reason.
#include "engine/level/levelloader.h"
#include "engine/level/mapfile.h"
#include "modelcompiler/modelcompile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
// The entities the game receives: all but the water volumes, which join the world.
size_t GameEntityCount(const CLevel &level)
{
	size_t count = 0;
	for (const MapEntity_t &entity : level.Entities())
	{
		const char *pszClass = entity.ValueForKey("classname");
		if (!pszClass || strcasecmp(pszClass, "func_water_volume") != 0)
			++count;
	}
	return count;
}

void ExerciseLevel(const CLevel &level)
{
	CMapFile again;
	if (!again.Parse(level.EntityText()) || again.Entities().size() != GameEntityCount(level))
		__builtin_trap();

	const CBrushModel &world = level.World();
	Vector center = (world.Mins() + world.Maxs()) * 0.5f;
	world.PointContents(center);
	BrushRay_t line{world.Mins() - Vector(1, 1, 1), world.Maxs() - world.Mins() + Vector(2, 2, 2), Vector(0, 0, 0), true};
	BrushTrace_t trace;
	world.ClipRay(line, 0xFFFFFFFF, trace);
	BrushRay_t box{center + Vector(0, 0, 64), Vector(0, 0, -128), Vector(16, 16, 36), false};
	BrushTrace_t boxTrace;
	world.ClipRay(box, 0xFFFFFFFF, boxTrace);
	for (const InlineModel_t &model : level.InlineModels())
		model.m_Brushes.PointContents(Vector(0, 0, 0));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	std::string text(reinterpret_cast<const char *>(pData), size);
	std::string error;
	std::unique_ptr<CLevel> pLevel = LoadLevelText("fuzz", text, error);
	if (pLevel)
		ExerciseLevel(*pLevel);
	else if (error.empty())
		__builtin_trap();

	std::vector<unsigned char> model;
	std::string reason;
	if (!CompileModelDescription(text, "fuzz.txt", model, reason) && reason.empty())
		__builtin_trap();
	return 0;
}
